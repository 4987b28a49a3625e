# nlohmann-json for a cross build: the host's headers (Debian's nlohmann-json3-dev) seen through
# a folder that holds them alone, as the package nlohmann_json 3 that find_package looks for.
set(quenvar_json_root ${CMAKE_BINARY_DIR}/cross-nlohmann-json)
file(MAKE_DIRECTORY ${quenvar_json_root}/include)
file(CREATE_LINK /usr/include/nlohmann ${quenvar_json_root}/include/nlohmann SYMBOLIC)
file(WRITE ${quenvar_json_root}/nlohmann_jsonConfig.cmake
  "if(NOT TARGET nlohmann_json::nlohmann_json)\n"
  "  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)\n"
  "  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES\n"
  "    INTERFACE_INCLUDE_DIRECTORIES ${quenvar_json_root}/include)\n"
  "endif()\n")
file(WRITE ${quenvar_json_root}/nlohmann_jsonConfigVersion.cmake
  "set(PACKAGE_VERSION 3)\nset(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR ${quenvar_json_root} CACHE PATH "nlohmann-json for the cross build" FORCE)
