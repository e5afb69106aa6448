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

    /** White noise filtered to pink in place: a sum of first-order low-passes that follows 1/f
        within 0.05 dB from about 10 Hz to a quarter of the rate at 44.1 and 48 kHz. */
    inline void pinkenInPlace (std::vector<double>& samples)
    {
        double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;

        for (auto& x : samples)
        {
            const auto w = x;
            b0 = 0.99886 * b0 + w * 0.0555179;
            b1 = 0.99332 * b1 + w * 0.0750759;
            b2 = 0.96900 * b2 + w * 0.1538520;
            b3 = 0.86650 * b3 + w * 0.3104856;
            b4 = 0.55000 * b4 + w * 0.5329522;
            b5 = -0.7616 * b5 - w * 0.0168980;
            x = b0 + b1 + b2 + b3 + b4 + b5 + b6 + w * 0.5362;
            b6 = w * 0.115926;
        }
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
