# Libraries the engine calls; the Debian packages are listed in scripts/packages.txt.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

add_library(orvel_deps INTERFACE)
target_link_libraries(orvel_deps INTERFACE Threads::Threads ${CMAKE_DL_LIBS})
