# The signing engine (first signatures, co-signatures, detached signatures) and the Assinador class.
add_library(qz_dersplicer STATIC ${CMAKE_SOURCE_DIR}/platform/crypt/DerSplicer.cpp)
add_library(qz_signer STATIC
  ${CMAKE_CURRENT_LIST_DIR}/OutputNaming.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignerCertificate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignedAttributes.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CmsSigning.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignedDataSplice.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ChainGathering.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Signer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SignerCoSign.cpp)
target_link_libraries(qz_signer PUBLIC qz_dersplicer qz_codec qz_chain qz_revogacao qz_store qz_files qz_crypt qz_text
  OpenSSL::Crypto)
add_library(qz_assinador STATIC ${CMAKE_CURRENT_LIST_DIR}/CAssinador.cpp)
target_link_libraries(qz_assinador PUBLIC qz_frame qz_signer qz_hash quorzelrt)
