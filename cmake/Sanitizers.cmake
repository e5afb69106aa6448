# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer on every
# target, JUCE's module code included, so that a fault anywhere in the process is
# reported, and libFuzzer's coverage instrumentation, so that the same build holds
# the fuzzer (tests/fuzz). It is made with clang, which compiles instrumented code
# about twice as fast as g++, at -O1 (the level the sanitizers are designed for: fast
# enough to run the whole suite, no checks optimised away) with line tables for the
# reports.
if (TARVELO_SANITIZE)
    if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message (FATAL_ERROR "The sanitizer build needs clang: configure it with CC=clang CXX=clang++")
    endif()

    if (CMAKE_BUILD_TYPE STREQUAL "Release")
        message (FATAL_ERROR "The sanitizer build sets its own optimisation; configure it as RelWithDebInfo")
    endif()

    add_compile_options (-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
                         -O1 -gline-tables-only)
    add_link_options (-fsanitize=address,undefined)
endif()

