# Runs TOOL with ARGS (separated by "!") and checks that it fails, says MESSAGE on one line
# and leaves OUTPUT as it found it, with no temporary file beside it: absent, or, with KEEP,
# holding what an earlier run left there (read-only, with READ_ONLY). With FILE_SIZE_LIMIT (in
# KiB) every file the tool writes is limited to that size, so its writes fail as on a full disk;
# with MEMORY_LIMIT (in KiB) its address space is, so an allocation past it fails.
set (earlier "left there by an earlier run\n")
get_filename_component (folder "${OUTPUT}" DIRECTORY)
get_filename_component (stem "${OUTPUT}" NAME_WLE)
file (GLOB leftovers "${folder}/${stem}_temp*")
if (leftovers)
    file (REMOVE ${leftovers})
endif()

file (REMOVE "${OUTPUT}")
if (KEEP)
    file (WRITE "${OUTPUT}" "${earlier}")
endif()
if (READ_ONLY)
    file (CHMOD "${OUTPUT}" PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
endif()

string (REPLACE "!" ";" ARGS "${ARGS}")
set (command "${TOOL}" ${ARGS})

if (FILE_SIZE_LIMIT)
    # With the signal ignored, a write past the limit fails instead of ending the process.
    # (No semicolons: the command is a CMake list.)
    set (command bash -c "trap '' XFSZ && ulimit -f ${FILE_SIZE_LIMIT} && exec \"$@\"" limited ${command})
endif()

if (MEMORY_LIMIT)
    set (command bash -c "ulimit -v ${MEMORY_LIMIT} && exec \"$@\"" limited ${command})
endif()

execute_process (COMMAND ${command} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)

if (result EQUAL 0)
    message (FATAL_ERROR "the tool accepted ${ARGS}")
endif()

if (NOT err MATCHES "${MESSAGE}")
    message (FATAL_ERROR "expected '${MESSAGE}' but the tool said: ${err}")
endif()

string (STRIP "${err}" err)
if (err MATCHES "\n")
    message (FATAL_ERROR "the refusal took more than one line: ${err}")
endif()

file (GLOB leftovers "${folder}/${stem}_temp*")
if (leftovers)
    message (FATAL_ERROR "a refused run left ${leftovers} behind")
endif()

if (KEEP)
    if (NOT EXISTS "${OUTPUT}")
        message (FATAL_ERROR "a refused run removed ${OUTPUT}")
    endif()
    file (READ "${OUTPUT}" now)
    if (NOT now STREQUAL earlier)
        message (FATAL_ERROR "a refused run changed ${OUTPUT}")
    endif()
elseif (EXISTS "${OUTPUT}")
    message (FATAL_ERROR "a refused run left ${OUTPUT} behind")
endif()
