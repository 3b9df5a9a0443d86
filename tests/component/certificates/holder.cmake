qz_add_test(holder_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/DadosTitularTest.cpp LIBS qz_holder qz_testpki)
