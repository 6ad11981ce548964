# Libraries the engine calls; the Debian packages are listed in scripts/packages.txt.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

add_library(orvel_deps INTERFACE)
target_link_libraries(orvel_deps INTERFACE Threads::Threads ${CMAKE_DL_LIBS})

# sparsehash (header-only): the dense hash map behind the instance-ID map.
pkg_check_modules(SPARSEHASH REQUIRED IMPORTED_TARGET libsparsehash)
target_link_libraries(orvel_deps INTERFACE PkgConfig::SPARSEHASH)
