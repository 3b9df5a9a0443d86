# ICP-Brasil holder data read from the alternative name, and the certificate type by first policy.
add_library(qz_holder STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DadosTitular.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TipoICPBrasil.cpp)
target_link_libraries(qz_holder PUBLIC qz_crypt OpenSSL::Crypto)
