# Golden traces of whole drawings: the test reads tests/data/golden/*.trace.gz with zlib.
# The traces hold "Arial" outlines from FreeType; GDI outlines on Windows differ in every
# point, so there the test is not built.
find_package(ZLIB)
if(ZLIB_FOUND AND NOT WIN32)
  target_link_libraries(golden_test PRIVATE ZLIB::ZLIB)
  target_compile_definitions(golden_test PRIVATE DOZEVUV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
else()
  if(NOT WIN32)
    message(WARNING "zlib not found: the golden trace test is not built")
  endif()
  set_target_properties(golden_test PROPERTIES EXCLUDE_FROM_ALL TRUE)
  set_tests_properties(golden_test PROPERTIES DISABLED TRUE)
endif()
