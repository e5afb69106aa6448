# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer on every
# target, and libFuzzer's coverage instrumentation, so that the same build holds
# the fuzzer (tests/fuzz). JUCE's modules are instrumented too, except those that
# only draw, open windows and talk to audio devices (listed below): what they get
# comes from this project's own editor and test programs, never from a host's
# state or a file, and instrumenting them took more than half of this build's time.
# Accesses they make to memory the project allocated are still checked where the
# runtime intercepts them (copies, string functions, frees). It is made with clang, which compiles instrumented code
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

    # The suite's short fuzzing run traces comparisons, which lets libFuzzer find the values a
    # parser compares against; the long runs of tools/fuzz leave that out, since the tracing
    # call on every comparison took half of each execution there.
    option (TARVELO_FUZZ_TRACE_COMPARISONS "Trace comparisons for libFuzzer in the sanitizer build" ON)
    if (NOT TARVELO_FUZZ_TRACE_COMPARISONS)
        add_compile_options (-fno-sanitize-coverage=trace-cmp)
    endif()

    set (TARVELO_UNINSTRUMENTED_JUCE_MODULES juce_graphics juce_gui_basics juce_gui_extra juce_opengl
                                             juce_audio_devices juce_audio_utils)
endif()

# Compiles the sources of these modules (called after the modules are added) without
# the instrumentation.
function (tarvelo_leave_uninstrumented)
    foreach (module IN LISTS ARGN)
        get_target_property (moduleSources ${module} INTERFACE_SOURCES)
        set_source_files_properties (${moduleSources} PROPERTIES COMPILE_OPTIONS -fno-sanitize=all)
    endforeach()
endfunction()

