/*
 * Builds repeatable test inputs, indexed by channel first and sample second. Some functions make a
 * signal from plain numbers, others join or shift signals and return the result as a new one. A
 * delayed copy can thus stand as the expected output beside its untouched input.
 */
#pragma once

#include <cmath>
#include <random>
#include <vector>

/** Test signals as double-precision channels, one vector per channel. */
namespace Signals
{
    using Channels = std::vector<std::vector<double>>;

    inline Channels constant (int numChannels, int numSamples, double value)
    {
        return Channels (static_cast<size_t> (numChannels), std::vector<double> (static_cast<size_t> (numSamples), value));
    }

    /* Channels are filled one after another from a single generator, so they differ from each
       other, while the same seed and sizes repeat the same signal. The RMS level is about
       amplitude / sqrt (3). */
    inline Channels noise (int numChannels, int numSamples, double amplitude, unsigned seed)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<double> uniform (-amplitude, amplitude);
        Channels channels (static_cast<size_t> (numChannels), std::vector<double> (static_cast<size_t> (numSamples)));

        for (auto& channel : channels)
            for (auto& x : channel)
                x = uniform (random);

        return channels;
    }

    inline Channels sine (int numChannels, int numSamples, double amplitude, double frequency, double sampleRate)
    {
        Channels channels (static_cast<size_t> (numChannels), std::vector<double> (static_cast<size_t> (numSamples)));
        const auto twoPi = 2.0 * 3.14159265358979323846;

        for (auto& channel : channels)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] = amplitude * std::sin (twoPi * frequency * static_cast<double> (i) / sampleRate);

        return channels;
    }

    /** Appends b after a, channel by channel. */
    inline Channels concat (Channels a, const Channels& b)
    {
        /* b needs at least as many channels as a, since a's count drives the loop; extra channels
           in b are ignored. */
        for (size_t c = 0; c < a.size(); ++c)
            a[c].insert (a[c].end(), b[c].begin(), b[c].end());

        return a;
    }

    /** The signal delayed by the given number of samples, same length. */
    inline Channels delayed (const Channels& input, int samples)
    {
        Channels out = input;

        /* A delay of 2 turns 5, 6, 7 into 0, 0, 5. */
        for (size_t c = 0; c < input.size(); ++c)
            for (size_t i = 0; i < input[c].size(); ++i)
                out[c][i] = static_cast<int> (i) >= samples ? input[c][i - static_cast<size_t> (samples)] : 0.0;

        return out;
    }
}
