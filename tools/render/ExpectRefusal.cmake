# Runs the render tool with ARGS and checks that it fails, says MESSAGE on one
# line, and leaves no file at OUTPUT.
file (REMOVE "${OUTPUT}")
string (REPLACE "!" ";" ARGS "${ARGS}")
execute_process (COMMAND "${RENDER}" ${ARGS} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)

if (result EQUAL 0)
    message (FATAL_ERROR "the render tool accepted ${ARGS}")
endif()

if (NOT err MATCHES "${MESSAGE}")
    message (FATAL_ERROR "expected '${MESSAGE}' but the render tool said: ${err}")
endif()

string (STRIP "${err}" err)
if (err MATCHES "\n")
    message (FATAL_ERROR "the refusal took more than one line: ${err}")
endif()

if (EXISTS "${OUTPUT}")
    message (FATAL_ERROR "a refused render left ${OUTPUT} behind")
endif()
