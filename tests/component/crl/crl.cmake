qz_add_test(crl_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ZovX509CRLTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CCRLTest.cpp
  LIBS qz_crl qz_testpki)
