#pragma once

#include "AudioMeasures.h"
#include "LearnedCurve.h"
#include "RenderOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** What rendering one file found, for the summary the caller prints. */
struct RenderReport
{
    int numChannels = 0;
    double sampleRate = 0.0;
    juce::int64 numSamples = 0;
    int latency = 0;
    AudioMeasures::Levels before {}, after {};
    double floorBeforeDb = 0.0, floorAfterDb = 0.0;

    /** The samples of the input and of the output that were not finite, which the levels
        leave out. */
    juce::int64 nonFiniteBefore = 0, nonFiniteAfter = 0;

    /** The curve learned from the noise, if the options ask for learning. */
    std::optional<LearnedCurve::NodeLevels> learned;

    /** False when the noise learned from was not steady; the curve was learned all the same. */
    bool learnedFromSteadyNoise = true;

    /** Why the input was short, if --allow-short kept a damaged file's audio; else empty. */
    juce::String shortfall;
};

/** Loads a fresh instance of the plug-in (the options' bundle, else the built one), prepares it
    for the rate and channels and sets it up as the options say, learning the curve first if they
    ask (--learn-from reads inputFile). On failure returns null with a one-line reason in error.
*/
std::unique_ptr<juce::AudioPluginInstance> setUpPlugin (const RenderOptions& options, const juce::File& inputFile, double sampleRate,
                                                        int numChannels, RenderReport& report, juce::String& error);

/** Renders input through the plug-in (a fresh instance of it, set up as the options say)
    and writes the result, aligned with the input, to output in the given libsndfile
    container with the input's rate, channels and, where the container has one, encoding
    (see OutputFormat::formatFor). The audio streams through a block at a time, so a file of
    any length takes the same memory.

    On failure returns false with a one-line reason in error; output is then as it was.
    @param onProgress  called now and then with the fraction of the audio rendered, may be empty
*/
bool renderFile (const RenderOptions& options, const juce::File& input, const juce::File& output, int container,
                 RenderReport& report, juce::String& error, const std::function<void (double)>& onProgress);
