qz_add_test(repositorio_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/RepositorioTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RepositorioImportacaoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RepositorioCartaoTest.cpp LIBS qz_repositorio qz_testpki qz_test_pcscd)
