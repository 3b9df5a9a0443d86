# The chain engine: OpenSSL's chain building over the system stores, mapped to the platform's trust bits.
add_library(qz_chain STATIC ${CMAKE_CURRENT_LIST_DIR}/ChainEngine.cpp)
target_link_libraries(qz_chain PUBLIC qz_crypt qz_store OpenSSL::Crypto)
