# The installed library serves hosts outside the tree through find_package and pkg-config.
# Not in sanitizer builds: an uninstrumented host cannot load an instrumented library.
if(NOT CMAKE_CXX_FLAGS MATCHES "sanitize")
  add_test(NAME install_host
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/install/run_install_test.sh ${PROJECT_BINARY_DIR}
                   ${CMAKE_CURRENT_SOURCE_DIR}/install ${PROJECT_SOURCE_DIR}/examples/sample.dxf)
endif()
