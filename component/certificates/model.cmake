# The certificate model: loading by thumbprint or from base64, and what is read from a certificate.
add_library(qz_certificate STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Certificate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/BuscaCertificado.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ExtensoesCertificado.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CCertificado.cpp)
target_link_libraries(qz_certificate PUBLIC qz_frame qz_cadeia qz_revogacao qz_names qz_holder qz_crl qz_codec qz_store qz_crypt qz_time qz_shell
  qz_files qz_text OpenSSL::Crypto)
