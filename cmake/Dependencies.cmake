# Libraries the engine calls; the Debian packages are listed in scripts/packages.txt.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

add_library(orvel_deps INTERFACE)
target_link_libraries(orvel_deps INTERFACE Threads::Threads ${CMAKE_DL_LIBS})

# sparsehash (header-only): the dense hash map behind the instance-ID map.
pkg_check_modules(SPARSEHASH REQUIRED IMPORTED_TARGET libsparsehash)
target_link_libraries(orvel_deps INTERFACE PkgConfig::SPARSEHASH)

# LZ4 and LZ4HC block coding for archives.
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
target_link_libraries(orvel_deps INTERFACE PkgConfig::LZ4)

# The LZMA SDK ships as C sources only: build them single-threaded into a
# static library. Its headers are included as <lzma/...>; /usr/include/lzma
# itself must stay off the include path (xz's headers live there too).
set(ORVEL_LZMA_SDK_DIR /usr/include/lzma)
add_library(orvel_lzma_sdk STATIC
  ${ORVEL_LZMA_SDK_DIR}/LzmaDec.c ${ORVEL_LZMA_SDK_DIR}/LzmaEnc.c ${ORVEL_LZMA_SDK_DIR}/LzFind.c)
target_compile_definitions(orvel_lzma_sdk PUBLIC _7ZIP_ST)
target_compile_options(orvel_lzma_sdk PRIVATE -w)
set_target_properties(orvel_lzma_sdk PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_link_libraries(orvel_deps INTERFACE orvel_lzma_sdk)

# fontconfig: where the system's font files lie, by family name.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
target_link_libraries(orvel_deps INTERFACE PkgConfig::FONTCONFIG)

# FreeType: the faces of dynamic fonts, their glyphs rasterised on demand.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
target_link_libraries(orvel_deps INTERFACE PkgConfig::FREETYPE)

# OpenGL ES and EGL (Mesa through libglvnd): the headless contexts of the
# application layer and the OpenGL ES back end, which finds its entry points
# in the program image, so the program links libGLESv2.
pkg_check_modules(GLES REQUIRED IMPORTED_TARGET egl glesv2)
target_link_libraries(orvel_deps INTERFACE PkgConfig::GLES)

# libpng: PNG image files decoded into textures, and images (screenshots
# too) encoded as PNG files.
find_package(PNG REQUIRED)
target_link_libraries(orvel_deps INTERFACE PNG::PNG)

# libjpeg-turbo (its libjpeg interface): JPEG image files decoded into textures.
find_package(JPEG REQUIRED)
target_link_libraries(orvel_deps INTERFACE JPEG::JPEG)

# SDL2: the application layer's window, its events and its software renderer.
find_package(SDL2 REQUIRED)
target_link_libraries(orvel_deps INTERFACE SDL2::SDL2)

# FFmpeg's libraries: the media layer demuxes, decodes and converts movies
# with them (and writes the test clips).
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
target_link_libraries(orvel_deps INTERFACE PkgConfig::FFMPEG)

# nlohmann JSON (header-only): notification payloads read as property lists.
find_package(nlohmann_json 3.11 REQUIRED)
target_link_libraries(orvel_deps INTERFACE nlohmann_json::nlohmann_json)

# SDL2: game controllers (no display needed).
find_package(SDL2 REQUIRED)
target_link_libraries(orvel_deps INTERFACE SDL2::SDL2)

# The ASTC codec library decodes ASTC levels a device cannot sample.
find_package(astcenc CONFIG REQUIRED)
target_link_libraries(orvel_deps INTERFACE astcenc::astcenc)

# stb_image_resize (header-only, compiled once as a static implementation):
# the high-quality image resampling of blit mode 3.
find_path(ORVEL_STB_INCLUDE_DIR stb/stb_image_resize.h REQUIRED)

# Box2D 2.4.1 (the shared library; Debian ships no static one): the 2D
# physics world. The engine's own b2Body routines take over the library's
# internal calls (Runtime/Physics2D/Physics2DModule.h).
find_package(box2d CONFIG REQUIRED)
target_link_libraries(orvel_deps INTERFACE box2d::box2d)
# Bullet (float build): the physics kit's rigid-body world. Its own CMake
# config carries relative paths, so pkg-config finds it.
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
target_link_libraries(orvel_deps INTERFACE PkgConfig::BULLET)
# Embree 3: the lighting kit's rays (precompute form factors, occlusion of
# direct light). Its config finds TBB; every device is made with
# "threads=1", so TBB starts no pool.
find_package(embree 3 REQUIRED)
target_link_libraries(orvel_deps INTERFACE embree)
# ENet 1.3: the networking kit's UDP transport (reliable and sequenced
# channels over one host per peer).
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
target_link_libraries(orvel_deps INTERFACE PkgConfig::ENET)
# OpenSSL's libcrypto: the SHA-256 digests a bundle records of its script
# libraries and the loader checks them by (Platform/Calvex/LibraryDigests.h).
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
target_link_libraries(orvel_deps INTERFACE OpenSSL::Crypto)
# libcurl (OpenSSL flavour): the application layer's URL loading, one multi
# handle on its own thread.
find_package(CURL REQUIRED)
target_link_libraries(orvel_deps INTERFACE CURL::libcurl)
# cpp-httplib (OpenSSL built in): the loopback servers of the tests and the
# web sample's peer, never the engine.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(OpenSSL REQUIRED COMPONENTS SSL)
# Qhull (reentrant): the Delaunay tetrahedra of light probes, for the content
# builder only (Tools/OrvelBuild/ProbeTetrahedralization.h).
pkg_check_modules(QHULL REQUIRED IMPORTED_TARGET qhull_r)
