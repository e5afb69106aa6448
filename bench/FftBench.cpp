#include <benchmark/benchmark.h>

#include "dsp/RealFft.h"

#include <juce_dsp/juce_dsp.h>

// The FFT engines measured side by side, at the frame sizes the denoiser uses
// (128 samples at 44.1 and 48 kHz up to 2048 at 768 kHz).
namespace
{
    constexpr double minTimeSeconds = 0.1;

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

BENCHMARK (realFftRoundTrip)
    ->ArgName ("order")
    ->DenseRange (7, 11, 1)
    ->MinTime (minTimeSeconds);

BENCHMARK (fftRoundTrip)
    ->ArgName ("order")
    ->DenseRange (7, 11, 1)
    ->MinTime (minTimeSeconds);

BENCHMARK_MAIN();
