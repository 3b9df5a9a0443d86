qz_add_test(qz_codec_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/CodecTest.cpp LIBS qz_codec)
