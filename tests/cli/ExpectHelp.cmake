# Runs TOOL --help and checks that it succeeds, says nothing on stderr and prints every line of
# LINES ("!"-separated regular expressions, each matched against a whole line of the output).
# With REFUSAL_ARGS ("!"-separated), the IDs the tool names when refusing those arguments are
# each a row of the help's parameter table.
execute_process (COMMAND "${TOOL}" --help RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if (NOT result EQUAL 0 OR NOT err STREQUAL "")
    message (FATAL_ERROR "--help failed (${result}): ${err}")
endif()

string (REPLACE "!" ";" LINES "${LINES}")
foreach (pattern IN LISTS LINES)
    if (NOT out MATCHES "(^|\n)${pattern}(\n|$)")
        message (FATAL_ERROR "expected a line '${pattern}' in the help, but it printed:\n${out}")
    endif()
endforeach()

if (REFUSAL_ARGS)
    string (REPLACE "!" ";" REFUSAL_ARGS "${REFUSAL_ARGS}")
    execute_process (COMMAND "${TOOL}" ${REFUSAL_ARGS} RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE refusal)
    if (NOT refusal MATCHES "the IDs are ([^(]+) \\(")
        message (FATAL_ERROR "expected the refusal to list the IDs, but the tool said: ${refusal}")
    endif()
    string (REPLACE ", " ";" ids "${CMAKE_MATCH_1}")
    foreach (id IN LISTS ids)
        if (NOT out MATCHES "\n  ${id} +[-0-9]")
            message (FATAL_ERROR "the refusal names '${id}', which the help's table lacks:\n${out}")
        endif()
    endforeach()
endif()
