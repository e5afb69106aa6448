#pragma once

#include <juce_events/juce_events.h>

#include <cstddef>
#include <cstdint>

// libFuzzer's entry points, declared ahead of their definitions as the warnings ask. A fuzzer
// includes this header in its one source and defines LLVMFuzzerTestOneInput itself.
extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

/** JUCE's message manager, which the plug-in's value-tree state and hosting need, started
    once for the whole run. JUCE is never shut down: libFuzzer leaves through exit(), when
    the shutdown would work on statics that are already gone.
*/
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::initialiseJuce_GUI();
    return 0;
}
