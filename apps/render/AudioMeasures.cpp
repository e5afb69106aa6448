/*
 * Samples arrive in blocks of whatever length and are cut into fixed windows that run on across
 * block borders. The open window gathers the squares of its finite samples; once full, it hands
 * its mean power to the list the noise floor is ranked from and its sums to the running total. The
 * levels can be read between blocks without disturbing the measurement, as the readers only look
 * at the open window and do not close it.
 */
#include "AudioMeasures.h"

namespace
{
    // Ten times the logarithm, not twenty, as the argument is a power: 0.25 gives about -6 dB. The
    // lower bound keeps zero out of the logarithm and sets the floor: 10 * log10 (1e-20) = -200.
    double powerToDb (double power) { return 10.0 * std::log10 (std::max (1.0e-20, power)); }
}

namespace AudioMeasures
{
    juce::String describeNonFinite (juce::int64 count)
    {
        return juce::String (count) + (count == 1 ? " sample is" : " samples are") + " not finite (NaN or infinite), left out of the levels";
    }

    // A window has at least one frame even at a tiny rate: with a length of 0, add would take
    // stretches of 0 frames and its loop would not end.
    Meter::Meter (int numChannelsToMeasure, double sampleRate)
        : numChannels (numChannelsToMeasure),
          windowLength (std::max (1, juce::roundToInt (floorWindowSeconds * sampleRate)))
    {
    }

    void Meter::add (const juce::AudioBuffer<float>& audio)
    {
        jassert (audio.getNumChannels() == numChannels);

        for (int start = 0; start < audio.getNumSamples();)
        {
            // A stretch ends with the block or the window, whichever comes first. At 48 kHz a
            // window has 2400 frames, so three blocks of 1000 are taken as 1000, 1000, 400 and
            // 600.
            const auto length = std::min (audio.getNumSamples() - start, windowLength - windowFill);

            for (int c = 0; c < numChannels; ++c)
            {
                const auto* samples = audio.getReadPointer (c, start);

                for (int i = 0; i < length; ++i)
                {
                    if (! std::isfinite (samples[i]))
                    {
                        ++numNonFinite;
                        continue;
                    }

                    const auto x = static_cast<double> (samples[i]);
                    window.sum += x * x;
                    ++window.count;
                    peak = std::max (peak, std::abs (x));
                }
            }

            start += length;
            windowFill += length;

            if (windowFill == windowLength)
                closeWindow();
        }
    }

    void Meter::closeWindow()
    {
        // A window of nothing but NaN has no level to rank.
        if (window.count > 0)
            windowPowers.push_back (window.mean());

        total.sum += window.sum;
        total.count += window.count;
        window = {};
        windowFill = 0;
    }

    Levels Meter::getLevels() const
    {
        const Power all { total.sum + window.sum, total.count + window.count };
        // The peak is an amplitude, so it is squared to suit powerToDb.
        return { powerToDb (all.mean()), powerToDb (peak * peak) };
    }

    double Meter::getNoiseFloorDb() const
    {
        // A file shorter than a window is measured as one; a longer one's last, partial window is
        // left out, as it would weigh a few samples as much as a whole window.
        if (windowPowers.empty())
            return powerToDb (window.mean());

        auto powers = windowPowers;
        // The nearest rank, counted from 0: 21 windows give 0.1 * 20 + 0.5 = 2.5, cut to 2, the
        // third quietest.
        const auto rank = static_cast<size_t> (floorPercentile * static_cast<double> (powers.size() - 1) + 0.5);
        std::nth_element (powers.begin(), powers.begin() + static_cast<std::ptrdiff_t> (rank), powers.end());
        return powerToDb (powers[rank]);
    }
}
