qz_add_test(chain_tests
  SOURCES ${CMAKE_SOURCE_DIR}/tests/platform/crypt/ChainEngineTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/CadeiaCertificacaoTest.cpp
  LIBS qz_cadeia qz_testpki)
