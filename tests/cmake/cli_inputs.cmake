# The command-line host on FIFOs and standard input. A command that blocks there is the fault
# this guards against, so the test has a time limit instead of a measured time.
if(TARGET dozevuv)
  add_test(NAME cli_inputs
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/scripts/cli_inputs.sh $<TARGET_FILE:dozevuv>
                   ${CMAKE_CURRENT_SOURCE_DIR}/data/ezdxf_leica_disto_s910.dxf)
  set_tests_properties(cli_inputs PROPERTIES TIMEOUT 120)
endif()
