#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The command line of tarvelo-render, checked before any audio is touched. */
struct RenderOptions
{
    juce::File input, output, plugin;
    int blockSize = 512;
    juce::StringPairArray parameters;   // parameter ID -> plain value as typed

    /** Where the noise to learn the threshold curve from is: a file of its own, or a stretch
        of the input (start and end in seconds); neither means no learning. */
    juce::File learnNoise;
    std::optional<juce::Range<double>> learnFrom;
    float learnMarginDb = 12.0f;

    bool learns() const noexcept    { return learnNoise != juce::File() || learnFrom.has_value(); }

    /** Parses the arguments; on a problem returns false with a one-line reason in error. */
    bool parse (const juce::StringArray& args, juce::String& error);

    static juce::String usage();
};
