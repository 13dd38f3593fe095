# Configures a copy of the source tree that lies below a folder named "src", in a path with a
# space and non-ASCII letters, and checks that both resource sets list the same files there as in
# the build that runs this check. Configure only: nothing is compiled.
#   cmake -DSOURCE_DIR=<checkout> -DBINARY_DIR=<its build> -DWORK_DIR=<scratch> -DGENERATOR=<gen>
#         -P AnyCheckoutPath.cmake
foreach(var SOURCE_DIR BINARY_DIR WORK_DIR GENERATOR)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

set(copy "${WORK_DIR}/src/sources/licenses/Orvani Prüfstand äöü")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${copy}")

# The tree as a fresh clone holds it: no build folders, no git data.
file(GLOB entries RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*")
foreach(entry IN LISTS entries)
    string(FIND "${BINARY_DIR}/" "${SOURCE_DIR}/${entry}/" binary_inside)
    if(entry MATCHES "^(\\.|build|out$)" OR binary_inside EQUAL 0)
        continue()
    endif()
    file(COPY "${SOURCE_DIR}/${entry}" DESTINATION "${copy}")
endforeach()

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${copy}" -B "${copy}/build" -G "${GENERATOR}" -DCMAKE_BUILD_TYPE=Release
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Configuring the tree at \"${copy}\" failed:\n${output}")
endif()

foreach(set orvani_frame_resources orvani_product_resources)
    set(list_file "resources/juce_binarydata_${set}/JuceLibraryCode/input_file_list")
    file(STRINGS "${BINARY_DIR}/${list_file}" expected ENCODING UTF-8)
    file(STRINGS "${copy}/build/${list_file}" found ENCODING UTF-8)
    list(LENGTH expected count)
    if(count EQUAL 0)
        message(FATAL_ERROR "${set} embeds no file in ${SOURCE_DIR}/resources")
    endif()
    string(REPLACE "${SOURCE_DIR}/resources/" "" relative "${expected}")
    foreach(file IN LISTS relative)
        if(file MATCHES "/(src|sources|licenses)/")
            message(FATAL_ERROR "${set} embeds ${file}, a source or licence file")
        endif()
    endforeach()
    string(REPLACE "${SOURCE_DIR}/" "${copy}/" expected "${expected}")
    if(NOT found STREQUAL expected)
        message(FATAL_ERROR "${set} at \"${copy}\" lists\n  ${found}\ninstead of\n  ${expected}")
    endif()
    message(STATUS "${set}: the same ${count} files at \"${copy}\"")
endforeach()

# The smaller set built there too: JUCE's resource compiler reads the paths it is given.
execute_process(
    COMMAND "${CMAKE_COMMAND}" --build "${copy}/build" --target orvani_frame_resources
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "Building orvani_frame_resources at \"${copy}\" failed:\n${output}")
endif()
file(REMOVE_RECURSE "${WORK_DIR}")
