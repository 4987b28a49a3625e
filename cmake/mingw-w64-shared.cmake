# Cross build for 64-bit Windows with the GCC runtime, libstdc++ and winpthread as DLLs. Qt is
# built this way and so is every program that links it: one libstdc++ in the process, shared by
# Qt and the program (a second, static copy beside Qt's would own its own heap, exception
# tables and locale state).
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
