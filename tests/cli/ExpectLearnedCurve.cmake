# Renders NOISE (sox's uniform white noise of amplitude 0.0087 at 48 kHz) through TOOL, learning
# the curve from the whole file with a 6 dB margin, and checks the 16 nodes it prints. With MODE
# (a "denoiseMode" value) the margin is 12 dB, the gate is left open, and the output must also
# come out at least 9 dB under the input: the noise, learned, is turned down by most of the
# default range of 12 dB.
#
# Uniform noise of amplitude a has a variance of a^2 / 3. Under the periodic Hann window of
# N = 128 samples (the frame at 48 kHz), sum(w^2) = 3N/8, and the spectrum is scaled by 4 / N in
# magnitude, so every bin's mean power is a^2 / 3 * 3N/8 * 16 / N^2 = 2.523e-5 * 48 / 1024
# = 1.1827e-6, a level of -59.27 dB; with the margin, -53.27 dB.
# Three seconds of frames pin each node within about 0.2 dB.
# With UNSTEADY, NOISE is not steady noise: the curve is still printed, with a warning.
set (margin 6)
set (lowestDb -53.77)
set (highestDb -52.77)
set (extraArgs "")

if (DEFINED MODE)
    set (margin 12)
    set (lowestDb -47.77)
    set (highestDb -46.77)
    set (extraArgs --param denoiseMode=${MODE} --param ratio=1)
endif()

execute_process (COMMAND "${TOOL}" --in "${NOISE}" --out "${OUTPUT}" --learn-noise "${NOISE}" --learn-margin ${margin} ${extraArgs}
                 RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)

if (NOT result EQUAL 0)
    message (FATAL_ERROR "the render failed: ${err}")
endif()

string (REGEX MATCHALL "node +[0-9]+ +[0-9.]+ Hz +-?[0-9.]+ dB" lines "${out}")
list (LENGTH lines count)
if (NOT count EQUAL 16)
    message (FATAL_ERROR "expected a line for each of the 16 nodes, got:\n${out}")
endif()

set (warning "warning: the noise learned from is not steady: speech or music in the capture\\?")

if (DEFINED UNSTEADY)
    if (NOT err MATCHES "${warning}")
        message (FATAL_ERROR "expected a warning that the noise is not steady, got:\n${err}")
    endif()

    return()
endif()

if (err MATCHES "${warning}")
    message (FATAL_ERROR "steady noise was taken for something else:\n${err}")
endif()

foreach (line IN LISTS lines)
    string (REGEX REPLACE ".* (-?[0-9.]+) dB$" "\\1" level "${line}")
    if (level LESS lowestDb OR level GREATER highestDb)
        message (FATAL_ERROR "expected every node between ${lowestDb} and ${highestDb} dB: ${line}")
    endif()
endforeach()

if (DEFINED MODE)
    # The tool prints levels with two decimals: compared in hundredths of a dB.
    string (REGEX MATCH "input: +RMS +(-?[0-9]+)\\.([0-9][0-9])" _ "${out}")
    set (inputHundredths "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
    string (REGEX MATCH "output: +RMS +(-?[0-9]+)\\.([0-9][0-9])" _ "${out}")
    set (outputHundredths "${CMAKE_MATCH_1}${CMAKE_MATCH_2}")

    if ("${inputHundredths}" STREQUAL "" OR "${outputHundredths}" STREQUAL "")
        message (FATAL_ERROR "expected the input and output levels, got:\n${out}")
    endif()

    math (EXPR drop "${inputHundredths} - ${outputHundredths}")

    if (drop LESS 900)
        message (FATAL_ERROR "expected the output at least 9 dB under the input:\n${out}")
    endif()
endif()
