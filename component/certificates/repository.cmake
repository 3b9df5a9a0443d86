# The certificate repository: one named store for a caller, the import file, smart-card presence.
add_library(qz_repositorio STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Repositorio.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RepositorioArquivo.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RepositorioImportacao.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CRepositorio.cpp)
target_link_libraries(qz_repositorio PUBLIC qz_certificate qz_frame qz_codec qz_store qz_scard qz_text)
