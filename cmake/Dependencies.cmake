# Every dependency is a Debian package (scripts/install-deps); nothing is
# vendored and nothing is downloaded at build time.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(glm REQUIRED)
find_package(fmt REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Bullet REQUIRED)
find_package(OpenAL REQUIRED)
pkg_check_modules(ZSTD REQUIRED IMPORTED_TARGET libzstd)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
# Text: system fonts through fontconfig, rasterised by FreeType, shaped by HarfBuzz.
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)

# stb is header-only; the Debian package puts its headers in /usr/include/stb.
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
add_library(zs_stb INTERFACE)
target_include_directories(zs_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})

add_library(zs_bullet INTERFACE)
target_include_directories(zs_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(zs_bullet INTERFACE ${BULLET_LIBRARIES})

if(ZS_BUILD_TESTS)
    find_package(GTest REQUIRED)
    include(GoogleTest)
endif()
if(ZS_BUILD_BENCH)
    find_package(benchmark REQUIRED)
endif()
