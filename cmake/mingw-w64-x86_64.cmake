# Cross-compiles for 64-bit Windows with Debian's mingw-w64 and runs the results under wine.
# The posix thread variant of the compilers is the one whose runtime has std::thread and mutexes.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(DOZEVUV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DOZEVUV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DOZEVUV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${DOZEVUV_MINGW_TRIPLET}-windres)

# Only the target's own headers and libraries; programs (wine, python) come from the build host.
set(CMAKE_FIND_ROOT_PATH /usr/${DOZEVUV_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every executable and the DLL carry their own C and C++ runtime and thread library, so a host
# needs no mingw DLLs beside them. -static binds winpthread statically; the C runtime and the
# Windows system DLLs stay dynamic as always.
set(DOZEVUV_MINGW_STATIC_RUNTIME "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${DOZEVUV_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${DOZEVUV_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${DOZEVUV_MINGW_STATIC_RUNTIME}")

# ctest and the test rules run every built program through wine.
find_program(DOZEVUV_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DOZEVUV_WINE})
