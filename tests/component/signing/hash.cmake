qz_add_test(qz_hash_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/HashServicesTest.cpp LIBS qz_hash)
