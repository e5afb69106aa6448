cmake_minimum_required (VERSION 3.22)

# Runs TOOL as a batch, --out-dir FOLDER with ARGS and the files INPUTS ("!"-separated, as are
# ARGS, RENDERED and REFUSED), and checks what a user would: the exit status (non-zero if and
# only if REFUSED names a file), that each file in RENDERED has an output of OUTPUT_EXTENSION
# (its own extension if not given) in FOLDER with as many samples as its input (fewer if it is
# SHORT) and a row of figures in the table, that each file in REFUSED is named on stderr and
# marked in the table and has no output, that no input changed and no temporary file is left.
# FOLDER is emptied first, unless it holds the inputs.
#
# With FLOOR_FILE, that file's noise floor before rendering lies within FLOOR_LOW..FLOOR_HIGH dBFS;
# with NODES_LOW and NODES_HIGH, every rendered file's learned node range lies within them.
foreach (list INPUTS ARGS RENDERED REFUSED)
    string (REPLACE "!" ";" ${list} "${${list}}")
endforeach()

set (inputsInFolder FALSE)
foreach (input IN LISTS INPUTS)
    get_filename_component (inputFolder "${input}" DIRECTORY)
    if (inputFolder STREQUAL FOLDER)
        set (inputsInFolder TRUE)
    endif()
    file (SHA256 "${input}" hashBefore_${input})
endforeach()

if (NOT inputsInFolder)
    file (REMOVE_RECURSE "${FOLDER}")
endif()

execute_process (COMMAND "${TOOL}" --out-dir "${FOLDER}" ${ARGS} ${INPUTS}
                 RESULT_VARIABLE result OUTPUT_VARIABLE table ERROR_VARIABLE err)

if (REFUSED AND result EQUAL 0)
    message (FATAL_ERROR "the batch refused files but exited 0:\n${err}${table}")
elseif (NOT REFUSED AND NOT result EQUAL 0)
    message (FATAL_ERROR "the batch failed:\n${err}${table}")
endif()

foreach (input IN LISTS INPUTS)
    file (SHA256 "${input}" hashAfter)
    if (NOT hashAfter STREQUAL hashBefore_${input})
        message (FATAL_ERROR "the batch changed its input ${input}")
    endif()
endforeach()

file (GLOB leftovers "${FOLDER}/*_temp*")
if (leftovers)
    message (FATAL_ERROR "the batch left ${leftovers} behind")
endif()

# CMake's regular expressions take few groups: only the figures checked are captured.
set (number "-?[0-9.]+")
set (row " +${number} s([ *]) +[0-9]+ +${number} +${number} +${number} +${number} +(${number}) +${number}([^\n]*)")

foreach (input IN LISTS INPUTS)
    get_filename_component (name "${input}" NAME)
    get_filename_component (stem "${input}" NAME_WLE)
    get_filename_component (extension "${input}" LAST_EXT)
    if (OUTPUT_EXTENSION)
        set (extension ".${OUTPUT_EXTENSION}")
    endif()
    set (output "${FOLDER}/${stem}${extension}")
    string (REGEX REPLACE "([.+])" "\\\\\\1" namePattern "${name}")

    if (name IN_LIST REFUSED)
        if (NOT err MATCHES "refused [^\n]*${namePattern}: ")
            message (FATAL_ERROR "expected the batch to name ${name} as refused, but it said:\n${err}")
        endif()
        if (NOT table MATCHES "\n${namePattern} +refused\n")
            message (FATAL_ERROR "expected the table to mark ${name} as refused:\n${table}")
        endif()
        if (EXISTS "${output}" AND NOT output STREQUAL input)
            message (FATAL_ERROR "the batch wrote ${output} for the refused ${name}")
        endif()
        continue()
    endif()

    if (NOT table MATCHES "\n${namePattern}${row}\n")
        message (FATAL_ERROR "no row of figures for ${name} in the table:\n${table}")
    endif()
    set (floorIn "${CMAKE_MATCH_2}")
    set (learned "${CMAKE_MATCH_3}")

    if (NOT EXISTS "${output}")
        message (FATAL_ERROR "the batch did not write ${output}")
    endif()
    execute_process (COMMAND soxi -s "${input}" OUTPUT_VARIABLE inputSamples OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process (COMMAND soxi -s "${output}" OUTPUT_VARIABLE outputSamples OUTPUT_STRIP_TRAILING_WHITESPACE)
    if (name STREQUAL SHORT)
        if (NOT outputSamples LESS inputSamples OR NOT err MATCHES "rendered only the first [0-9.]+ s of [^\n]*${namePattern}")
            message (FATAL_ERROR "expected ${name} rendered as far as it goes, and said so: ${outputSamples} samples\n${err}")
        endif()
    elseif (NOT outputSamples EQUAL inputSamples)
        message (FATAL_ERROR "${output} has ${outputSamples} samples, its input ${inputSamples}")
    endif()

    if (name STREQUAL FLOOR_FILE AND (floorIn LESS FLOOR_LOW OR floorIn GREATER FLOOR_HIGH))
        message (FATAL_ERROR "expected the noise floor of ${name} within ${FLOOR_LOW}..${FLOOR_HIGH} dBFS, got ${floorIn}")
    endif()

    if (DEFINED NODES_LOW)
        if (NOT learned MATCHES "^  (${number})\\.\\.(${number}) dB$")
            message (FATAL_ERROR "no learned node range for ${name} in the table:\n${table}")
        endif()
        foreach (level IN ITEMS "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
            if (level LESS NODES_LOW OR level GREATER NODES_HIGH)
                message (FATAL_ERROR "expected the nodes learned from ${name} within ${NODES_LOW}..${NODES_HIGH} dB, got ${learned}")
            endif()
        endforeach()
    endif()
endforeach()
