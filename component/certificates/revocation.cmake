# Revocation of a certificate: distribution addresses, list download and installation, the issuer's
# installed list, offered lists and the revocation check.
add_library(qz_revogacao STATIC
  ${CMAKE_CURRENT_LIST_DIR}/RevogacaoCriterios.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RevogacaoDownload.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RevogacaoEmissor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RevogacaoEnderecos.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RevogacaoErroInternet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RevogacaoInstalacao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RevogacaoVerificacao.cpp)
target_link_libraries(qz_revogacao PUBLIC qz_net qz_crl qz_store qz_crypt qz_time qz_text OpenSSL::Crypto)
