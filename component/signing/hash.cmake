# SHA-1 digests of files and texts.
add_library(qz_hash STATIC ${CMAKE_CURRENT_LIST_DIR}/HashServices.cpp)
target_link_libraries(qz_hash PUBLIC qz_crypt qz_text)
