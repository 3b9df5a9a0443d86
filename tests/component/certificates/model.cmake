qz_add_test(certificate_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/CertificateTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtensoesCertificadoTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCertificadoTest.cpp LIBS qz_certificate qz_testpki)
