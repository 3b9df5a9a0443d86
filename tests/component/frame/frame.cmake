# The component as an outside client sees it: the library loaded by path, its exports, its objects.
qz_add_test(component_abi_tests SOURCES ${CMAKE_CURRENT_LIST_DIR}/ComponentAbiTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/RegistrationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CertificadoAbiTest.cpp LIBS quorzelrt qz_testpki ${CMAKE_DL_LIBS})
add_dependencies(component_abi_tests quorzelcom)
