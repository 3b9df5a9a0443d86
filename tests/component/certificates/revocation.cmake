qz_add_test(revocation_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/RevogacaoEnderecosTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RevogacaoDownloadTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/RevogacaoVerificacaoTest.cpp
  LIBS qz_revogacao qz_testpki qz_httptest)
