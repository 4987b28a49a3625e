# Cross build for 64-bit Windows of the standard-library core and quenvar-cli.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

# Self-contained programs: the GCC runtime, libstdc++ and winpthread linked in, so wine needs
# no DLL from the cross compiler.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
