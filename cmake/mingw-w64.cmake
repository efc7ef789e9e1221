# Cross build for 64-bit Windows with mingw-w64 (posix thread model: GoogleTest needs std::thread).
# Test executables run through Wine, so ctest in the build folder runs the Windows programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VOREL_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${VOREL_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VOREL_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${VOREL_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${VOREL_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VOREL_WINE wine REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${VOREL_WINE})

# One self-contained file per program: no libgcc, libstdc++ or winpthread DLL beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# GCC 12 reports a false -Wrestrict inside std::string's assignment at -O3 (GCC bug 105329);
# with warnings as errors it would stop the build on correct code.
set(CMAKE_CXX_FLAGS_INIT "-Wno-restrict")
