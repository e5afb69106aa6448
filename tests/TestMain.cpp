#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// Sanitizer settings live in the test programs themselves, so that they hold
// however the tests are started. The suppressed leaks are allocations that
// system libraries (X11, fontconfig, Mesa) keep for the life of the process.
extern "C" const char* __asan_default_options();
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __ubsan_default_options();
extern "C" const char* __tsan_default_suppressions();

extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:abort_on_error=1:strict_string_checks=1";
}

extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libX11.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libgallium\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM\n"
           "leak:libdbus\n";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1";
}

// Mesa's software driver is not instrumented, and its rasteriser threads hand work back through
// futexes, which ThreadSanitizer cannot see: a fence the GL thread frees after waiting on one of
// them was reported as racing with that thread's last unlock of it.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:swrast_dri.so\n";
}

// JUCE's message manager and GUI support exist for the whole run, as in a host.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
