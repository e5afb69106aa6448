#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The levels tarvelo-render reports of a file before and after the plug-in, in dBFS
    (all channels together), floored at -200 dB so that silence prints as a number. */
namespace AudioMeasures
{
    struct Levels
    {
        double rmsDb, peakDb;
    };

    Levels measure (const juce::AudioBuffer<float>& audio);

    /** The length of the windows noiseFloorDb measures. */
    inline constexpr double floorWindowSeconds = 0.05;

    /** The share of those windows that lie at or below the floor. */
    inline constexpr double floorPercentile = 0.1;

    /** The level of the quiet parts: the 10th percentile of the RMS levels of the file's
        consecutive 50 ms windows (a shorter file counts as one window). Unlike the quietest
        window, it is not set by a single dropout; unlike the mean, not by the programme. */
    double noiseFloorDb (const juce::AudioBuffer<float>& audio, double sampleRate);
}
