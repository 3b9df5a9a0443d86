# Text codecs shared by the engines: base64 and the hex text form.
add_library(qz_codec STATIC ${CMAKE_CURRENT_LIST_DIR}/Base64.cpp ${CMAKE_CURRENT_LIST_DIR}/HexText.cpp)
