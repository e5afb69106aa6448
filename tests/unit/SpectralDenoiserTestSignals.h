#pragma once

#include "dsp/SpectralDenoiser.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

/** Signals, curves and block drivers shared by the denoiser's tests. */
namespace DenoiserTestSignals
{
    using NodeCurve = std::array<float, SpectralDenoiser::numNodes>;

    inline NodeCurve flatCurve (float db)
    {
        NodeCurve curve;
        curve.fill (db);
        return curve;
    }

    /** The threshold curve's level at a frequency in dB, worked out in double precision:
        linear in dB over log-frequency between nodes, flat beyond the end nodes.
    */
    inline double curveLevelDb (double frequency, const NodeCurve& curve)
    {
        if (frequency <= nodeFrequencies.front())
            return curve.front();

        if (frequency >= nodeFrequencies.back())
            return curve.back();

        size_t low = 0;

        while (frequency > nodeFrequencies[low + 1])
            ++low;

        const auto fraction = std::log (frequency / nodeFrequencies[low]) / std::log ((double) nodeFrequencies[low + 1] / nodeFrequencies[low]);
        return curve[low] + (curve[low + 1] - curve[low]) * fraction;
    }

    /** Uniform noise in [-amplitude, amplitude], the same for the same seed. */
    inline std::vector<float> noise (int numSamples, float amplitude, std::int64_t seed)
    {
        juce::Random random (seed);
        std::vector<float> samples ((size_t) numSamples);

        for (auto& s : samples)
            s = amplitude * (2.0f * random.nextFloat() - 1.0f);

        return samples;
    }

    inline std::vector<float> sine (int numSamples, double frequency, double sampleRate, double amplitude, double phase = 0.0)
    {
        std::vector<float> samples ((size_t) numSamples);

        for (size_t t = 0; t < samples.size(); ++t)
            samples[t] = (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * frequency * (double) t / sampleRate + phase));

        return samples;
    }

    inline std::vector<float> sum (std::vector<float> a, const std::vector<float>& b)
    {
        /* The length of a decides the loop, so b must have at least as many samples. */
        for (size_t t = 0; t < a.size(); ++t)
            a[t] += b[t];

        return a;
    }

    /** A multichannel signal held as one vector per channel. */
    using Signal = std::vector<std::vector<float>>;

    /** Runs the whole signal through the denoiser in place, in blocks whose
        sizes repeat the given pattern.
    */
    inline void processInBlocks (SpectralDenoiser& denoiser, Signal& signal, const std::vector<int>& blockSizes,
                                 bool enabled, const NodeCurve& curve, float rangeDb, const DenoiserOptions& options = {})
    {
        const auto numChannels = (int) signal.size();
        const auto numSamples = (int) signal.front().size();
        std::vector<float*> pointers;

        for (auto& channel : signal)
            pointers.push_back (channel.data());

        size_t pattern = 0;

        for (int start = 0; start < numSamples;)
        {
            const auto length = std::min (blockSizes[pattern++ % blockSizes.size()], numSamples - start);
            juce::AudioBuffer<float> block (pointers.data(), numChannels, start, length);
            denoiser.process (block, enabled, curve.data(), rangeDb, nullptr, options);
            start += length;
        }
    }

    inline double rms (const std::vector<float>& samples, size_t from)
    {
        double total = 0.0;

        for (auto t = from; t < samples.size(); ++t)
            total += (double) samples[t] * samples[t];

        /* Needs from below the sample count; otherwise the divisor is zero or wraps around. */
        return std::sqrt (total / (double) (samples.size() - from));
    }

    inline double decibels (double linear)
    {
        return 20.0 * std::log10 (linear);
    }
}
