# The command-line host's errors and exit codes, on the built dozevuv. The unreadable-input case
# needs a user whom file permissions bind, so it is skipped (exit 77) when the tests run as root.
if(TARGET dozevuv)
  set(DOZEVUV_CLI_ERRORS ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cli_errors.sh)
  set(DOZEVUV_CLI_DRAWING ${CMAKE_CURRENT_SOURCE_DIR}/data/ezdxf_leica_disto_s910.dxf)
  add_test(NAME cli_errors COMMAND sh ${DOZEVUV_CLI_ERRORS} $<TARGET_FILE:dozevuv> ${DOZEVUV_CLI_DRAWING})
  add_test(NAME cli_unreadable_input
           COMMAND sh ${DOZEVUV_CLI_ERRORS} $<TARGET_FILE:dozevuv> ${DOZEVUV_CLI_DRAWING} --unreadable)
  set_tests_properties(cli_unreadable_input PROPERTIES SKIP_RETURN_CODE 77)
endif()
