# Flags and helpers shared by every target of the project's own code.

add_library(zs_flags INTERFACE)
target_compile_options(zs_flags INTERFACE -Wall -Wextra)
if(ZS_SANITIZE)
    target_compile_options(zs_flags INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                              -fno-sanitize-recover=undefined)
    target_link_options(zs_flags INTERFACE -fsanitize=address,undefined)
endif()
if(ZS_SANITIZE OR ZS_BUILD_FUZZ)
    # Every sanitized executable gets the runtime's default options (why: in the file).
    target_sources(zs_flags INTERFACE
        $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp>)
endif()
if(ZS_BUILD_FUZZ)
    # Every target carries the fuzzer's coverage counters; only the fuzz binaries link its main.
    # Clang 14's indirect-call type check ("function") cannot emit the routines' coroutine
    # frames ("Cannot represent a difference across sections"); GCC's UBSan has no such check.
    target_compile_options(zs_flags INTERFACE -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
                                              -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(zs_flags INTERFACE -fsanitize=address,undefined)
endif()

# zs_project_target(<target>): applies the project's warnings and sanitizers.
function(zs_project_target target)
    target_link_libraries(${target} PRIVATE zs_flags)
endfunction()

# Content files name component and asset types; each folder that defines some registers them
# in one function and lists it here: zs_register_types(<engine|game> <function>). The engine's
# functions live in namespace engine, the game's in the global namespace. Every executable gets
# a generated source that calls them before main (a registrar inside a static library would be
# dropped by the linker).
set(ZS_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
function(zs_register_types library function)
    set_property(GLOBAL APPEND PROPERTY ZS_TYPES_${library} ${function})
endfunction()

# zs_type_sources(<out-var> <libs...>): the generated registration sources for an executable
# that links `libs`.
function(zs_type_sources out)
    set(sources)
    if("engine" IN_LIST ARGN OR "game" IN_LIST ARGN OR "platform" IN_LIST ARGN)
        list(APPEND sources ${ZS_GENERATED_DIR}/RegisterEngineTypes.cpp)
    endif()
    if("game" IN_LIST ARGN)
        list(APPEND sources ${ZS_GENERATED_DIR}/RegisterGameTypes.cpp)
    endif()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Writes the registration sources; called once, after every folder was added.
function(zs_generate_type_registration)
    foreach(library Engine Game)
        string(TOLOWER ${library} key)
        get_property(functions GLOBAL PROPERTY ZS_TYPES_${key})
        if(key STREQUAL "engine")
            set(ZS_OPEN "namespace engine {\n")
            set(ZS_CLOSE "} // namespace engine\n")
            set(prefix "engine::")
        else()
            set(ZS_OPEN "")
            set(ZS_CLOSE "")
            set(prefix "::")
        endif()
        set(ZS_DECLARATIONS "")
        set(ZS_CALLS "")
        foreach(fn ${functions})
            string(APPEND ZS_DECLARATIONS "void ${fn}();\n")
            string(APPEND ZS_CALLS "        ${prefix}${fn}();\n")
        endforeach()
        set(ZS_LIBRARY ${key})
        configure_file(${CMAKE_SOURCE_DIR}/cmake/RegisterTypes.cpp.in ${ZS_GENERATED_DIR}/Register${library}Types.cpp)
    endforeach()
endfunction()

# zs_add_tests(<name> SOURCES <files...> LIBS <targets...>): one test executable
# per folder, registered with CTest test by test.
function(zs_add_tests name)
    if(NOT ZS_BUILD_TESTS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    zs_type_sources(types ${ARG_LIBS})
    add_executable(${name} ${ARG_SOURCES} ${types})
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
    zs_type_sources(types ${ARG_LIBS})
    add_executable(${name} ${ARG_SOURCES} ${types})
    zs_project_target(${name})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
