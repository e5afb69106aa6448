# A ThreadSanitizer configuration: clang's race detector on every target, JUCE's module code
# included, since a race is only seen when both sides of it are instrumented. tools/tsan
# configures it in build-tsan and runs the tests about threads.
option (TARVELO_TSAN "Build everything with ThreadSanitizer (needs clang)" OFF)

if (NOT TARVELO_TSAN)
    return()
endif()

if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message (FATAL_ERROR "TARVELO_TSAN needs clang (configure with CC=clang CXX=clang++)")
endif()

if (TARVELO_SANITIZE)
    message (FATAL_ERROR "ThreadSanitizer cannot share a build with AddressSanitizer")
endif()

add_compile_options (-fsanitize=thread -fno-omit-frame-pointer -O1 -gline-tables-only)
add_link_options (-fsanitize=thread)
