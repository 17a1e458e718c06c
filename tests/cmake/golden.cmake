# Golden traces of whole drawings: the test reads tests/data/golden/*.trace.gz with zlib. The
# outlines in them are the hinted ones both platforms' glyph layers deliver, so the same traces
# serve the Windows build.
if(WIN32)
  set(ZLIB_USE_STATIC_LIBS ON)
endif()
find_package(ZLIB)
if(ZLIB_FOUND)
  target_link_libraries(golden_test PRIVATE ZLIB::ZLIB)
  target_compile_definitions(golden_test PRIVATE DOZEVUV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
else()
  message(WARNING "zlib not found: the golden trace test is not built")
  set_target_properties(golden_test PROPERTIES EXCLUDE_FROM_ALL TRUE)
  set_tests_properties(golden_test PROPERTIES DISABLED TRUE)
endif()
