#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <functional>
#include <optional>

/** The threshold curve the plug-in learns from a stretch of noise. */
namespace LearnedCurve
{
    using NodeLevels = std::array<float, 16>;

    /** Hands over the next frames of the noise: fills block (of the noise's channels) from its
        start and returns how many frames it gave, fewer than the block's length only at the
        end of the noise. */
    using NoiseReader = std::function<int (juce::AudioBuffer<float>& block)>;

    /** Plays the noise (one or two channels) through the plug-in's own processor, in this
        process, while it learns, and returns the 16 node levels it sets: each node at the
        noise's level in its band plus the margin, within the node's range. Empty if the noise
        is too short for the processor to analyse a single frame of it. steady is set false when
        the noise varied far more than steady noise does (speech or music in it, say). The
        processor learns with the given parameters (ID to plain value), as the plug-in learns
        with its own settings: the hum removal and the mode decide what the denoiser measures.
    */
    std::optional<NodeLevels> learn (const NoiseReader& readNoise, int numChannels, double sampleRate, float marginDb, bool& steady,
                                     const juce::StringPairArray& parameters = {});
}
