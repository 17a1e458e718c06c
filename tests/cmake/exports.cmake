# The shared library's public surface: exactly the eight qv... functions are exported.
add_test(NAME exports
         COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:dozeVUV>
                 -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_exports.cmake)
