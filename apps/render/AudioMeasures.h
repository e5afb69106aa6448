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

    /** The length of the windows whose levels give the noise floor. */
    inline constexpr double floorWindowSeconds = 0.05;

    /** The share of those windows that lie at or below the floor. */
    inline constexpr double floorPercentile = 0.1;

    /** A line's worth on samples that were not finite: how many, and that the levels leave them out. */
    juce::String describeNonFinite (juce::int64 count);

    /** Measures a file handed to it block by block, keeping a number per window, not the audio.

        Samples that are not finite (NaN, infinite) are counted and otherwise left out: one of
        them would make every level of the file NaN or infinite.
    */
    class Meter
    {
    public:
        Meter (int numChannels, double sampleRate);

        /** Adds the next samples of the file: all of audio, which has the file's channels. */
        void add (const juce::AudioBuffer<float>& audio);

        /** The RMS and peak levels of the finite samples. */
        Levels getLevels() const;

        /** The level of the quiet parts: the 10th percentile of the RMS levels of the file's
            consecutive 50 ms windows (a shorter file counts as one window). Unlike the
            quietest window, it is not set by a single dropout; unlike the mean, not by the
            programme. */
        double getNoiseFloorDb() const;

        juce::int64 getNumNonFinite() const noexcept { return numNonFinite; }

    private:
        /** The sum of the squares of a stretch's finite samples, and their count. */
        struct Power
        {
            double sum = 0.0;
            juce::int64 count = 0;

            double mean() const { return count > 0 ? sum / static_cast<double> (count) : 0.0; }
        };

        void closeWindow();

        int numChannels, windowLength;
        Power total, window;
        int windowFill = 0;
        double peak = 0.0;
        juce::int64 numNonFinite = 0;
        std::vector<double> windowPowers;
    };
}
