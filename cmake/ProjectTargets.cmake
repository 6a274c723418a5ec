# Flags and helpers shared by every target of the project's own code.

add_library(zs_flags INTERFACE)
target_compile_options(zs_flags INTERFACE -Wall -Wextra)
if(ZS_SANITIZE)
    target_compile_options(zs_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
    target_link_options(zs_flags INTERFACE -fsanitize=address,undefined)
endif()

# zs_project_target(<target>): applies the project's warnings and sanitizers.
function(zs_project_target target)
    target_link_libraries(${target} PRIVATE zs_flags)
endfunction()

# zs_add_tests(<name> SOURCES <files...> LIBS <targets...>): one test executable
# per folder, registered with CTest test by test.
function(zs_add_tests name)
    if(NOT ZS_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    zs_project_target(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE
        ZS_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        ZS_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
        ZS_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "ZS_CONTENT_DIR=${CMAKE_SOURCE_DIR}/content")
endfunction()

# zs_add_bench(<name> SOURCES <files...> LIBS <targets...>)
function(zs_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    zs_project_target(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
