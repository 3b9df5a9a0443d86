# Names of certificates and revocation lists: text form split into components.
add_library(qz_names STATIC
  ${CMAKE_CURRENT_LIST_DIR}/NameSplitter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZovX509Nome.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZovX509Assunto.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ZovX509Emissor.cpp)
target_link_libraries(qz_names PUBLIC qz_crypt)
