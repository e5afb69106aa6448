#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

/** The threshold curve the plug-in learns from a stretch of noise. */
namespace LearnedCurve
{
    using NodeLevels = std::array<float, 16>;

    /** Plays the noise (one or two channels) through the plug-in's own processor, in this
        process, while it learns, and returns the 16 node levels it sets: each node at the
        noise's level in its band plus the margin, within the node's range. Empty if the noise
        is too short for the processor to analyse a single frame of it.
    */
    std::optional<NodeLevels> learn (const juce::AudioBuffer<float>& noise, double sampleRate, float marginDb);
}
