#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "dsp/RealFft.h"
#include "dsp/SpectralDenoiser.h"

#include <juce_dsp/juce_dsp.h>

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

    void setRoundTripCounter (benchmark::State& state)
    {
        state.counters["per_round_trip"] = benchmark::Counter (1.0, benchmark::Counter::kIsIterationInvariantRate
                                                                        | benchmark::Counter::kInvert);
    }

    // The engine the denoiser uses: one forward and one inverse real transform,
    // as each frame needs.
    void realFftRoundTrip (benchmark::State& state)
    {
        RealFft fft;
        fft.prepare ((int) state.range (0));
        const auto frame = fft.makeBuffer();
        const auto spectrum = fft.makeBuffer();
        juce::Random random (2);

        for (int i = 0; i < (1 << state.range (0)); ++i)
            frame[(size_t) i] = 2.0f * random.nextFloat() - 1.0f;

        for (auto _ : state)
        {
            fft.forward (frame.get(), spectrum.get());
            fft.inverse (spectrum.get(), frame.get());
            benchmark::ClobberMemory();
        }

        setRoundTripCounter (state);
    }

    // The same with JUCE's own engine, the alternative the choice was measured against.
    void fftRoundTrip (benchmark::State& state)
    {
        const auto order = (int) state.range (0);
        const juce::dsp::FFT fft (order);
        std::vector<float> data ((size_t) (2 << order), 0.0f);
        juce::Random random (2);

        for (int i = 0; i < fft.getSize(); ++i)
            data[(size_t) i] = 2.0f * random.nextFloat() - 1.0f;

        for (auto _ : state)
        {
            fft.performRealOnlyForwardTransform (data.data(), false);
            fft.performRealOnlyInverseTransform (data.data());
            benchmark::ClobberMemory();
        }

        setRoundTripCounter (state);
    }
}

BENCHMARK (denoiseBlocks)
    ->ArgNames ({ "rate", "channels", "block" })
    ->ArgsProduct ({ { 48000, 96000 }, { 1, 2 }, { 32, 256, 4096 } })
    ->MinTime (minTimeSeconds);

BENCHMARK (realFftRoundTrip)
    ->ArgName ("order")
    ->DenseRange (7, 11, 1)
    ->MinTime (minTimeSeconds);

BENCHMARK (fftRoundTrip)
    ->ArgName ("order")
    ->DenseRange (7, 11, 1)
    ->MinTime (minTimeSeconds);

BENCHMARK_MAIN();
