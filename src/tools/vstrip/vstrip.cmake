# The DVD title lister, on libdvdread.
pkg_check_modules(DVDREAD REQUIRED IMPORTED_TARGET dvdread)
add_executable(vstrip tools/vstrip/Listing.cpp tools/vstrip/main.cpp)
target_include_directories(vstrip PRIVATE tools/vstrip)
target_link_libraries(vstrip PRIVATE vd_base PkgConfig::DVDREAD)
