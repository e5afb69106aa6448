# A libFuzzer configuration: clang's coverage instrumentation with AddressSanitizer and
# UndefinedBehaviorSanitizer on every target, JUCE's module code included, so that a fault
# the fuzzer provokes anywhere in the process is both reported and steered towards.
# tools/fuzz configures it in build-fuzz and runs the fuzzer for longer than its test does.
option (TARVELO_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
set (TARVELO_FUZZ_RUNS 20000 CACHE STRING "Executions of the fuzzer's test run")

if (NOT TARVELO_FUZZ)
    return()
endif()

if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message (FATAL_ERROR "TARVELO_FUZZ needs clang (configure with CC=clang CXX=clang++)")
endif()

add_compile_options (-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                     -fno-omit-frame-pointer -O1 -gline-tables-only)
add_link_options (-fsanitize=address,undefined)

# The state-restore fuzzer, its starting corpus and a short run as a test.
function (tarvelo_add_fuzzers)
    set (sources "${CMAKE_SOURCE_DIR}/tests/fuzz")
    set (seeds "${CMAKE_BINARY_DIR}/fuzz-seeds")
    set (corpus "${CMAKE_BINARY_DIR}/fuzz-corpus")
    set (artifacts "${CMAKE_BINARY_DIR}/fuzz-artifacts")

    add_executable (TarveloStateFuzzer "${sources}/StateRestoreFuzzer.cpp")
    tarvelo_use_plugin_code (TarveloStateFuzzer)
    target_link_options (TarveloStateFuzzer PRIVATE -fsanitize=fuzzer)

    add_executable (tarvelo-fuzz-seeds "${sources}/WriteSeedStates.cpp")
    tarvelo_use_plugin_code (tarvelo-fuzz-seeds)

    add_test (NAME fuzz.WritesSeedStates COMMAND tarvelo-fuzz-seeds "${seeds}")
    set_tests_properties (fuzz.WritesSeedStates PROPERTIES FIXTURES_SETUP fuzzSeeds)

    # New inputs go to the corpus folder and the seeds stay as written; an input that
    # fails is kept in the artifacts folder.
    file (MAKE_DIRECTORY "${corpus}" "${artifacts}")
    add_test (NAME fuzz.StateRestore
              COMMAND TarveloStateFuzzer -runs=${TARVELO_FUZZ_RUNS} -dict=${sources}/state.dict
                      -artifact_prefix=${artifacts}/ "${corpus}" "${seeds}")
    set_tests_properties (fuzz.StateRestore PROPERTIES FIXTURES_REQUIRED fuzzSeeds TIMEOUT 1800)
endfunction()

# ctest looks for its tests in the top-level build directory, and the harnesses link the
# plug-in's code, which is declared after this file is read.
enable_testing()
cmake_language (DEFER CALL tarvelo_add_fuzzers)
