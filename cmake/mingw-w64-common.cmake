# The compilers and search rules shared by both Windows cross builds (64-bit, Debian's
# mingw-w64, g++-mingw-w64-x86-64). Included by mingw-w64.cmake (runtime linked in) and
# mingw-w64-shared.cmake (runtime as DLLs, for Qt and the programs that use it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUENVAR_MINGW_TRIPLET x86_64-w64-mingw32)
# The posix threads flavour: the win32 one has no std::thread or std::mutex in GCC 12.
set(CMAKE_C_COMPILER ${QUENVAR_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUENVAR_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${QUENVAR_MINGW_TRIPLET}-windres)

# Headers and libraries from the target's root only; build tools from the host.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${QUENVAR_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run through wine64 (Debian installs it outside PATH).
find_program(QUENVAR_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(QUENVAR_WINE64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUENVAR_WINE64})
endif()
