# A host built apart from the library, from the slot table alone: it loads the shared library
# at run time, as a host application does, and checks the calls it receives.
add_executable(abi_host ${CMAKE_CURRENT_SOURCE_DIR}/hosts/abi_host.cpp)
target_link_libraries(abi_host PRIVATE ${CMAKE_DL_LIBS} dozevuv_warnings)
add_dependencies(abi_host dozeVUV)
add_test(NAME host_abi COMMAND abi_host $<TARGET_FILE:dozeVUV> ${CMAKE_CURRENT_SOURCE_DIR}/data/abi_host.dxf)
set_tests_properties(host_abi PROPERTIES ENVIRONMENT
  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${CMAKE_CURRENT_SOURCE_DIR}/hosts/ubsan.supp")
