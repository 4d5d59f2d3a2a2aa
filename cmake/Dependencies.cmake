# Every outside library the layers use, found once here. All come from Debian packages
# (scripts/setup.sh installs them).
find_package(PkgConfig REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)
find_package(CURL REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_image)

add_library(deps_engine INTERFACE)
target_link_libraries(deps_engine INTERFACE
  SQLite::SQLite3 nlohmann_json::nlohmann_json Boost::headers Threads::Threads PkgConfig::SDL2)

# The outside services' own: the HTTP client of the remote configuration stand-in.
add_library(deps_services INTERFACE)
target_link_libraries(deps_services INTERFACE CURL::libcurl)
