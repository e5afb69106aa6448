# Renders INPUT through TOOL into OUTPUT (same extension) with the plug-in set to pass audio
# through, and checks that OUTPUT is INPUT again: the same container, rate, channels, sample
# encoding and length, and the same samples, as sox (which reads the files with decoders of its
# own) sees them.
#
# Pass-through: the denoiser off (every bin's gain 1) and the gate at ratio 1 (a gain of
# (level / threshold)^0 = 1 at any level). The denoiser's analysis and resynthesis still run,
# in float, so the samples come back within float rounding of themselves: far below half a
# 16-bit step, so 16-bit files must come back bit-exact (MAX_DIFFERENCE_DB -inf); within one
# step of 24 bits (-138.5 dBFS) and within 2^-21 (-126.4 dBFS) of a float. Ogg Vorbis is lossy
# and is encoded a second time: LOSSY asks only that the difference lie 20 dB below the signal,
# which audio shifted by a sample, or at the wrong rate or gain, does not.
set (passThrough --param denoiseEnabled=0 --param threshold=-80 --param ratio=1)

file (REMOVE "${OUTPUT}")
execute_process (COMMAND "${TOOL}" --in "${INPUT}" --out "${OUTPUT}" ${passThrough}
                 RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if (NOT result EQUAL 0)
    message (FATAL_ERROR "the render failed: ${err}")
endif()

foreach (property IN ITEMS -t -r -c -b -e -s)
    execute_process (COMMAND soxi ${property} "${INPUT}" OUTPUT_VARIABLE expected OUTPUT_STRIP_TRAILING_WHITESPACE)
    execute_process (COMMAND soxi ${property} "${OUTPUT}" OUTPUT_VARIABLE got OUTPUT_STRIP_TRAILING_WHITESPACE)
    if (NOT got STREQUAL expected)
        message (FATAL_ERROR "soxi ${property}: the input has '${expected}', the output '${got}'")
    endif()
endforeach()

# The difference of the two, and the input's own levels, as sox's stats give them.
function (sox_stat_db files label variable)
    execute_process (COMMAND sox ${files} -n stats ERROR_VARIABLE stats RESULT_VARIABLE failed)
    if (failed OR NOT stats MATCHES "${label} +(-?[0-9.]+|-inf)")
        message (FATAL_ERROR "sox cannot measure ${files}: ${stats}")
    endif()
    set (${variable} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

set (difference -m -v 1 "${INPUT}" -v -1 "${OUTPUT}")

if (LOSSY)
    # The input 20 dB down: the most the difference may be.
    sox_stat_db ("${difference}" "RMS lev dB" differenceDb)
    sox_stat_db ("-v;0.1;${INPUT}" "RMS lev dB" boundDb)
else()
    sox_stat_db ("${difference}" "Pk lev dB" differenceDb)
    set (boundDb "${MAX_DIFFERENCE_DB}")
endif()

if (differenceDb STREQUAL "-inf" OR (NOT boundDb STREQUAL "-inf" AND differenceDb LESS_EQUAL boundDb))
    return()
endif()
message (FATAL_ERROR "the output differs from the input by ${differenceDb} dB (at most ${boundDb} dB allowed)")
