# The render command's pictures: the test compiles the picture backend of the dozevuv host,
# reads SVG back with expat, PNG with cairo and PDF streams with zlib, and runs the built
# dozevuv. Without the host there is nothing to test.
if(TARGET dozevuv)
  pkg_check_modules(RENDER_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
  pkg_check_modules(RENDER_TEST_EXPAT REQUIRED IMPORTED_TARGET expat)
  pkg_check_modules(RENDER_TEST_ZLIB REQUIRED IMPORTED_TARGET zlib)
  set(DOZEVUV_PICTURE_DIR ${PROJECT_SOURCE_DIR}/tools/dozevuv)
  target_sources(render_output_test PRIVATE
    ${DOZEVUV_PICTURE_DIR}/colour_rule.cpp ${DOZEVUV_PICTURE_DIR}/decimal_text.cpp
    ${DOZEVUV_PICTURE_DIR}/extents_sink.cpp ${DOZEVUV_PICTURE_DIR}/host_arc.cpp
    ${DOZEVUV_PICTURE_DIR}/output_file.cpp ${DOZEVUV_PICTURE_DIR}/page_frame.cpp
    ${DOZEVUV_PICTURE_DIR}/pdf_canvas.cpp ${DOZEVUV_PICTURE_DIR}/picture_sink.cpp
    ${DOZEVUV_PICTURE_DIR}/png_canvas.cpp ${DOZEVUV_PICTURE_DIR}/svg_canvas.cpp
    ${DOZEVUV_PICTURE_DIR}/windows1252.cpp)
  target_link_libraries(render_output_test PRIVATE PkgConfig::RENDER_TEST_CAIRO PkgConfig::RENDER_TEST_EXPAT
                        PkgConfig::RENDER_TEST_ZLIB)
  target_compile_definitions(render_output_test PRIVATE DOZEVUV_EXECUTABLE="$<TARGET_FILE:dozevuv>")
  add_dependencies(render_output_test dozevuv)
else()
  set_target_properties(render_output_test PROPERTIES EXCLUDE_FROM_ALL TRUE)
  set_tests_properties(render_output_test PROPERTIES DISABLED TRUE)
endif()
