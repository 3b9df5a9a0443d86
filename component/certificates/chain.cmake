# The chain step of the certificate model: chain records and installation of the issuers.
add_library(qz_cadeia STATIC ${CMAKE_CURRENT_LIST_DIR}/CadeiaCertificacao.cpp)
target_link_libraries(qz_cadeia PUBLIC qz_chain qz_store qz_time)
