# The Windows DLL as a Windows host sees it: its export table and import library, and a host
# program built on its own that loads it with LoadLibraryA and draws a drawing with text.
if(WIN32)
  find_program(DOZEVUV_OBJDUMP NAMES ${CMAKE_OBJDUMP} objdump REQUIRED)
  add_test(NAME dll_exports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${DOZEVUV_OBJDUMP} -DNM=${CMAKE_NM}
                   -DLIBRARY=$<TARGET_FILE:dozeVUV> -DIMPORT_LIBRARY=$<TARGET_LINKER_FILE:dozeVUV>
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/check_dll_exports.cmake)

  add_executable(windows_host ${CMAKE_CURRENT_SOURCE_DIR}/windows_host/windows_host.cpp)
  target_link_libraries(windows_host PRIVATE dozevuv_warnings)
  add_dependencies(windows_host dozeVUV)
  add_test(NAME windows_host
           COMMAND windows_host $<TARGET_FILE:dozeVUV> ${CMAKE_CURRENT_SOURCE_DIR}/data/skymakerolof_supported_entities.dxf)

  # Checks of the ELF build that cannot run on a PE DLL (their rules come earlier in name
  # order): nm -D reads ELF dynamic symbols (dll_exports reads the export table instead),
  # abi_host loads with dlopen (windows_host uses LoadLibraryA), and install_host builds hosts
  # with the build machine's own compiler.
  if(TEST exports)
    set_tests_properties(exports PROPERTIES DISABLED TRUE)
  endif()
  if(TARGET abi_host)
    set_target_properties(abi_host PROPERTIES EXCLUDE_FROM_ALL TRUE)
    set_tests_properties(host_abi PROPERTIES DISABLED TRUE)
  endif()
  if(TEST install_host)
    set_tests_properties(install_host PROPERTIES DISABLED TRUE)
  endif()
endif()
