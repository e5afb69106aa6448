#pragma once

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

/** What the audio benchmarks share: their input and the figures they print. */
namespace BenchSupport
{
    /** Uniform white noise of the given amplitude, the same on every run. */
    inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, float amplitude)
    {
        juce::Random random (1);
        juce::AudioBuffer<float> source (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                source.setSample (c, i, amplitude * (2.0f * random.nextFloat() - 1.0f));

        return source;
    }

    /** per_sample: CPU time per sample of one channel; realtime_factor: seconds of
        audio processed (all channels at once) per second of CPU, printed as a rate.
    */
    inline void addAudioCounters (benchmark::State& state, int samplesPerChannel, int numChannels, double sampleRate)
    {
        using Counter = benchmark::Counter;
        const auto channelSamples = static_cast<double> (samplesPerChannel) * numChannels;

        state.counters["per_sample"] = Counter (channelSamples, Counter::kIsIterationInvariantRate | Counter::kInvert);
        state.counters["realtime_factor"] = Counter (static_cast<double> (samplesPerChannel) / sampleRate,
                                                     Counter::kIsIterationInvariantRate);
    }
}
