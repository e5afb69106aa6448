#pragma once

#include <juce_core/juce_core.h>

/** The command line of tarvelo-render, checked before any audio is touched. */
struct RenderOptions
{
    juce::File input, output, plugin;
    int blockSize = 512;
    juce::StringPairArray parameters;   // parameter ID -> plain value as typed

    /** Parses the arguments; on a problem returns false with a one-line reason in error. */
    bool parse (const juce::StringArray& args, juce::String& error);

    static juce::String usage();
};
