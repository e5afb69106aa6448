/*
 * Turns stretches of samples into levels in dB by way of their mean square, with the channels
 * pooled. The noise floor takes that mean square window by window and picks a low rank from the
 * results.
 */
#include "AudioMeasures.h"

namespace
{
    // Takes a power, not an amplitude, hence the factor 10; the clamp at 1e-20 gives -200 dB for
    // silence instead of minus infinity.
    double powerToDb (double power)    { return 10.0 * std::log10 (std::max (1.0e-20, power)); }

    /** The mean square of all channels over [start, start + length). */
    double meanSquare (const juce::AudioBuffer<float>& audio, int start, int length)
    {
        double sum = 0.0;

        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = start; i < start + length; ++i)
            {
                const auto x = static_cast<double> (audio.getSample (c, i));
                sum += x * x;
            }

        return sum / std::max (1, audio.getNumChannels() * length);
    }
}

namespace AudioMeasures
{
Levels measure (const juce::AudioBuffer<float>& audio)
{
    double peak = 0.0;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            peak = std::max (peak, std::abs (static_cast<double> (audio.getSample (c, i))));

    return { powerToDb (meanSquare (audio, 0, audio.getNumSamples())), powerToDb (peak * peak) };
}

double noiseFloorDb (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto window = std::max (1, juce::roundToInt (floorWindowSeconds * sampleRate));
    // A remainder shorter than a window is left out: 2500 samples with a window of 1000 give two
    // windows.
    const auto numWindows = std::max (1, audio.getNumSamples() / window);
    std::vector<double> powers;

    for (int w = 0; w < numWindows; ++w)
        powers.push_back (meanSquare (audio, w * window, std::min (window, audio.getNumSamples())));

    // Rounds to the nearest rank: 21 windows give 0.1 * 20 + 0.5 = 2.5, so index 2, the third
    // quietest.
    const auto rank = static_cast<size_t> (floorPercentile * static_cast<double> (numWindows - 1) + 0.5);
    std::nth_element (powers.begin(), powers.begin() + static_cast<std::ptrdiff_t> (rank), powers.end());
    return powerToDb (powers[rank]);
}
}
