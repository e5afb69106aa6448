# The project's own sources are compiled a few at a time in one unit each: most of a
# source's compile time goes to reading JUCE's and GoogleTest's headers, once per unit.
# (JUCE's modules are unity units of their own already.)
#
# CMake's own unity files include each source by its absolute path, so a clone in
# another folder compiles different text, misses the compiler cache and bakes its own
# folder into every __FILE__. These include each source by its path relative to the
# unit, which is the same in every clone that keeps its build folder in the work tree.
option (TARVELO_UNITY_BUILD "Compile the project's own sources in unity units" ON)
set (TARVELO_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per unity unit of the project's own code")

function (tarvelo_unity_build target)
    if (NOT TARVELO_UNITY_BUILD)
        return()
    endif()

    get_target_property (sources ${target} SOURCES)
    get_target_property (sourceDir ${target} SOURCE_DIR)
    set (unitDir "${CMAKE_CURRENT_BINARY_DIR}/${target}-unity")

    set (batch "")
    set (count 0)
    set (unit 0)

    foreach (source IN LISTS sources)
        get_filename_component (path "${source}" ABSOLUTE BASE_DIR "${sourceDir}")
        get_source_file_property (skip "${path}" SKIP_UNITY_BUILD_INCLUSION)

        if (NOT path MATCHES "\\.cpp$" OR skip)
            continue()
        endif()

        file (RELATIVE_PATH relative "${unitDir}" "${path}")
        string (APPEND batch "#include \"${relative}\"\n")
        set_source_files_properties ("${path}" PROPERTIES HEADER_FILE_ONLY TRUE)
        math (EXPR count "${count} + 1")

        if (count EQUAL TARVELO_UNITY_BATCH_SIZE)
            tarvelo_write_unity_unit()
        endif()
    endforeach()

    if (count GREATER 0)
        tarvelo_write_unity_unit()
    endif()
endfunction()

# Part of tarvelo_unity_build: writes the batch as the next unit (only when its text
# changed, so that configuring again rebuilds nothing) and adds it to the target.
macro (tarvelo_write_unity_unit)
    set (unitFile "${unitDir}/unit-${unit}.cpp")
    file (CONFIGURE OUTPUT "${unitFile}" CONTENT "${batch}" @ONLY)
    target_sources (${target} PRIVATE "${unitFile}")
    set (batch "")
    set (count 0)
    math (EXPR unit "${unit} + 1")
endmacro()
