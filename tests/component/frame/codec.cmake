qz_add_test(qz_codec_test SOURCES CodecTest.cpp LIBS qz_codec)
