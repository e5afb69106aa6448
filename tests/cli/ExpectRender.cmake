# Renders INPUT through TOOL into OUTPUT (with ARGS, "!"-separated) and checks that it succeeds,
# that OUTPUT holds SAMPLES samples in the sample ENCODING given as soxi's "bits|encoding" (and,
# with MAGIC, starts with those four letters), and that what the tool printed matches each of
# STDOUT ("!"-separated regular expressions).
string (REPLACE "!" ";" ARGS "${ARGS}")
string (REPLACE "!" ";" STDOUT "${STDOUT}")

file (REMOVE "${OUTPUT}")
execute_process (COMMAND "${TOOL}" --in "${INPUT}" --out "${OUTPUT}" ${ARGS}
                 RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if (NOT result EQUAL 0)
    message (FATAL_ERROR "the render failed: ${err}")
endif()

execute_process (COMMAND soxi -s "${OUTPUT}" OUTPUT_VARIABLE samples OUTPUT_STRIP_TRAILING_WHITESPACE)
if (NOT samples EQUAL SAMPLES)
    message (FATAL_ERROR "${OUTPUT} has ${samples} samples, expected ${SAMPLES}")
endif()

if (ENCODING)
    execute_process (COMMAND soxi -b "${OUTPUT}" OUTPUT_VARIABLE bits OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process (COMMAND soxi -e "${OUTPUT}" OUTPUT_VARIABLE encoding OUTPUT_STRIP_TRAILING_WHITESPACE)
    if (NOT "${bits}|${encoding}" STREQUAL ENCODING)
        message (FATAL_ERROR "${OUTPUT} is written as '${bits}|${encoding}', expected '${ENCODING}'")
    endif()
endif()

if (MAGIC)
    file (READ "${OUTPUT}" magic LIMIT 4 HEX)
    string (HEX "${MAGIC}" expected)
    if (NOT magic STREQUAL expected)
        message (FATAL_ERROR "${OUTPUT} starts with the bytes ${magic}, expected ${expected} ('${MAGIC}')")
    endif()
endif()

foreach (pattern IN LISTS STDOUT)
    if (NOT out MATCHES "${pattern}")
        message (FATAL_ERROR "expected the tool to print '${pattern}', but it printed:\n${out}")
    endif()
endforeach()
