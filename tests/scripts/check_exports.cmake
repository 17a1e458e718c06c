# Checks the shared library's dynamic symbol table: the functions it defines must be exactly
# the eight reader entry points. Run as: cmake -DNM=nm -DLIBRARY=libdozeVUV.so -P check_exports.cmake
set(expected qvInitReader qvIsLoadable qvReadFile qvSetDefaultFontName qvSetDrawingMode qvSetFontFolder qvSetUnit qvTerminateReader)

execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}"
                OUTPUT_VARIABLE symbols ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}: ${errors}")
endif()

set(functions "")
set(others "")
string(REPLACE "\n" ";" lines "${symbols}")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]* *([A-Za-z]) ([^ ]+)$")
    set(type "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    if(type MATCHES "^[TtWi]$")
      list(APPEND functions "${name}")
    elseif(NOT type STREQUAL "A")
      # Absolute symbols are version nodes; anything else (data, BSS) is an unwanted export.
      list(APPEND others "${type} ${name}")
    endif()
  endif()
endforeach()
list(SORT functions)

if(NOT functions STREQUAL expected OR others)
  message(FATAL_ERROR "exported functions: ${functions}\nexpected: ${expected}\nother exports: ${others}")
endif()
message(STATUS "exports: ${functions}")
