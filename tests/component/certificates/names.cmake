qz_add_test(qz_names_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/NameSplitterTest.cpp ${CMAKE_CURRENT_LIST_DIR}/ZovX509NomeTest.cpp
  LIBS qz_names)
