# Renders SHORT_INPUT (half a second) and four minutes of white noise (made here, in FOLDER)
# through TOOL, each under PEAK_MEMORY, and checks that the long render's peak memory is above
# the short one's by less than a quarter of the four minutes' samples as float: a render that
# held the whole file once would need all of them (and before the audio streamed, the renderer
# held five copies). What a streaming render adds for a longer file is a number per 50 ms window.
set (minutes 4)
set (rate 48000)
file (REMOVE_RECURSE "${FOLDER}")
file (MAKE_DIRECTORY "${FOLDER}")
set (longInput "${FOLDER}/long.wav")

math (EXPR seconds "${minutes} * 60")
execute_process (COMMAND sox -R -n -r ${rate} -c 1 -b 16 "${longInput}" synth ${seconds} whitenoise vol 0.1
                 RESULT_VARIABLE failed ERROR_VARIABLE err)
if (failed)
    message (FATAL_ERROR "sox cannot make ${longInput}: ${err}")
endif()

function (measure_peak input variable)
    execute_process (COMMAND "${PEAK_MEMORY}" "${TOOL}" --in "${input}" --out "${FOLDER}/output.wav"
                     RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE err)
    if (NOT result EQUAL 0 OR NOT err MATCHES "peak memory: ([0-9]+) KiB")
        message (FATAL_ERROR "the render of ${input} failed: ${err}")
    endif()
    set (${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

measure_peak ("${SHORT_INPUT}" shortPeak)
measure_peak ("${longInput}" longPeak)
file (REMOVE_RECURSE "${FOLDER}")

math (EXPR floatKib "${seconds} * ${rate} * 4 / 1024")
math (EXPR growth "${longPeak} - ${shortPeak}")
math (EXPR allowed "${floatKib} / 4")
message (STATUS "peak memory: ${shortPeak} KiB for 0.5 s, ${longPeak} KiB for ${minutes} min (${floatKib} KiB of samples as float)")

if (growth GREATER allowed)
    message (FATAL_ERROR "rendering ${minutes} minutes took ${growth} KiB more than half a second (at most ${allowed} KiB allowed)")
endif()
