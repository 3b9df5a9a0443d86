# The signing engine, the DER splicer and the Assinador class.
qz_add_test(qz_signer_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/SigningFixture.cpp ${CMAKE_CURRENT_LIST_DIR}/DerSplicerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/OutputNamingTest.cpp ${CMAKE_CURRENT_LIST_DIR}/SignerTest.cpp
          ${CMAKE_CURRENT_LIST_DIR}/SignerCoSignTest.cpp ${CMAKE_CURRENT_LIST_DIR}/CAssinadorTest.cpp
  LIBS qz_assinador qz_testpki qz_store OpenSSL::Crypto)
