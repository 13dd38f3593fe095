# Warnings for the project's own code; JUCE's module code is compiled without them.
option(ORVANI_WERROR "Fail the build on a warning in the project's own code (CI turns this on)" OFF)
add_library(orvani_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(orvani_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wcast-align
                                                     -Woverloaded-virtual -Wno-unused-parameter
                                                     $<$<BOOL:${ORVANI_WERROR}>:-Werror>)
elseif(MSVC)
    target_compile_options(orvani_warnings INTERFACE /W4 $<$<BOOL:${ORVANI_WERROR}>:/WX>)
endif()

# Adds one GoogleTest executable from every *.cpp below the given folders.
function(orvani_add_test_executable name)
    cmake_parse_arguments(ARG "" "FAIL_PATTERN" "DIRS;LIBS" ${ARGN})
    set(sources)
    foreach(dir IN LISTS ARG_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock orvani_warnings)
    target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}/tests")
    # Every test process runs with a fresh HOME of its own under the build folder (set before the
    # process starts, as the frame reads it while the library loads), so nothing touches the real
    # user folder and parallel tests never share one.
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
        "${CMAKE_SOURCE_DIR}/cmake/with-test-home.sh;${CMAKE_BINARY_DIR}/test-home/${name}")
    # A test whose output matches FAIL_PATTERN fails whatever its exit code: for what a library
    # reports only when it unloads, after the test itself has passed.
    if(ARG_FAIL_PATTERN)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES FAIL_REGULAR_EXPRESSION "${ARG_FAIL_PATTERN}")
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    endif()
endfunction()

# Adds one Google Benchmark executable from every *.cpp in the given folder. With JUCE, its main
# sets JUCE up around all benchmarks (WINDOWS: also for windows on a virtual display).
function(orvani_add_bench_executable name dir)
    cmake_parse_arguments(ARG "JUCE;WINDOWS" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
    if(NOT sources)
        return()
    endif()
    if(ARG_JUCE OR ARG_WINDOWS)
        add_executable(${name} ${sources} "${PROJECT_SOURCE_DIR}/bench/support/JuceBenchMain.cpp")
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} orvani_juce benchmark::benchmark orvani_warnings)
        if(ARG_WINDOWS)
            target_compile_definitions(${name} PRIVATE ORVANI_BENCH_WINDOWS=1)
        endif()
    else()
        add_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main orvani_warnings)
    endif()
endfunction()
