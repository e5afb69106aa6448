#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "dsp/SpectralDenoiser.h"

#include <array>

// Cost of the spectral denoiser on the audio thread.
//   per_sample       CPU time per sample of one channel
//   realtime_factor  seconds of audio processed (all channels at once) per
//                    second of CPU, printed as a rate
namespace
{
    constexpr double minTimeSeconds = 0.1;
    constexpr int sourceBlocks = 8;
    constexpr float noiseAmplitude = 0.1f;
    constexpr float rangeDb = 24.0f;

    // Sloped from -40 to -70 dB: against the noise below, the low bins fall
    // under it and the high ones stay above, so every branch of a frame runs.
    std::array<float, SpectralDenoiser::numNodes> benchCurve()
    {
        std::array<float, SpectralDenoiser::numNodes> curve;

        for (size_t i = 0; i < curve.size(); ++i)
            curve[i] = -40.0f - 2.0f * (float) i;

        return curve;
    }

    // Arguments: sample rate, channels, block size. Each block is refilled
    // from a stretch of noise, as a host hands over fresh input.
    void denoiseBlocks (benchmark::State& state)
    {
        const auto sampleRate = (double) state.range (0);
        const auto numChannels = (int) state.range (1);
        const auto blockSize = (int) state.range (2);

        SpectralDenoiser denoiser;
        denoiser.prepare (sampleRate, numChannels);

        const auto source = BenchSupport::noise (numChannels, blockSize * sourceBlocks, noiseAmplitude);

        juce::AudioBuffer<float> block (numChannels, blockSize);
        const auto curve = benchCurve();
        const juce::ScopedNoDenormals noDenormals;
        int next = 0;

        for (auto _ : state)
        {
            for (int c = 0; c < numChannels; ++c)
                block.copyFrom (c, 0, source, c, next * blockSize, blockSize);

            denoiser.process (block, true, curve.data(), rangeDb);
            benchmark::ClobberMemory();
            next = (next + 1) % sourceBlocks;
        }

        BenchSupport::addAudioCounters (state, blockSize, numChannels, sampleRate);
    }
}

BENCHMARK (denoiseBlocks)
    ->ArgNames ({ "rate", "channels", "block" })
    ->ArgsProduct ({ { 48000, 96000 }, { 1, 2 }, { 32, 256, 4096 } })
    ->MinTime (minTimeSeconds);

BENCHMARK_MAIN();
