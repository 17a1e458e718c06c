# The manual page of dozevuv describes the commands, usage lines and options its --help shows,
# and nothing else, at the version of the build.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET dozevuv AND Python3_Interpreter_FOUND)
  add_test(NAME man_page_matches_help
           COMMAND Python3::Interpreter ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_man_page.py
                   $<TARGET_FILE:dozevuv> ${PROJECT_SOURCE_DIR}/tools/dozevuv/dozevuv.1)
endif()
