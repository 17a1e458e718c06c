# dozevuv info on real drawings and on one of many records, against an independent count of
# their group 0 names, and its errors and exit codes.
find_package(Python3 COMPONENTS Interpreter)
if(TARGET dozevuv AND Python3_Interpreter_FOUND)
  set(DOZEVUV_INFO_REFERENCE ${CMAKE_CURRENT_SOURCE_DIR}/scripts/info_reference.py)
  set(DOZEVUV_INFO_DRAWINGS
      acadsharp_sample_ac1009_ascii.dxf netdxf_sample.dxf skymakerolof_supported_entities.dxf
      ezdxf_small_r13.dxf cadquery_mc_12x31.dxf skymakerolof_dimension_vertical.dxf)
  list(TRANSFORM DOZEVUV_INFO_DRAWINGS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/data/)
  add_test(NAME info_counts
           COMMAND Python3::Interpreter ${DOZEVUV_INFO_REFERENCE} --compare $<TARGET_FILE:dozevuv>
                   ${DOZEVUV_INFO_DRAWINGS})
  add_test(NAME info_errors
           COMMAND Python3::Interpreter ${DOZEVUV_INFO_REFERENCE} --errors $<TARGET_FILE:dozevuv>
                   ${CMAKE_CURRENT_SOURCE_DIR}/data/ezdxf_small_r13.dxf)
elseif(NOT Python3_Interpreter_FOUND)
  message(WARNING "python3 not found: the dozevuv info tests are not registered")
endif()
