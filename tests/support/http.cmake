# A small HTTP server on 127.0.0.1 for tests of the network code (HttpTestServer.h).
add_library(qz_httptest STATIC ${CMAKE_CURRENT_LIST_DIR}/HttpTestServer.cpp)
target_include_directories(qz_httptest PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(qz_httptest PUBLIC Threads::Threads)
