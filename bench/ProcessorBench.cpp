#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "processor/QuellorAudioProcessor.h"

// Cost of a whole processor block (denoiser and gate) on the audio thread.
namespace
{
    constexpr double minTimeSeconds = 0.1;
    constexpr int sourceBlocks = 8;
    constexpr float noiseAmplitude = 0.1f;

    void setPlain (QuellorAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // Arguments: sample rate, channels, block size.
    void processBlocks (benchmark::State& state)
    {
        const auto sampleRate = (double) state.range (0);
        const auto numChannels = (int) state.range (1);
        const auto blockSize = (int) state.range (2);

        QuellorAudioProcessor processor;
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
        processor.setBusesLayout ({ { set }, { set } });
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        // A curve that puts part of the noise's bins under it, so attenuation runs.
        for (int n = 1; n <= 16; ++n)
            setPlain (processor, "denoiseNode" + juce::String (n) + "Db", -40.0f - 2.0f * (float) n);

        setPlain (processor, "denoiseRange", 24.0f);

        const auto source = BenchSupport::noise (numChannels, blockSize * sourceBlocks, noiseAmplitude);

        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;
        int next = 0;

        for (auto _ : state)
        {
            for (int c = 0; c < numChannels; ++c)
                block.copyFrom (c, 0, source, c, next * blockSize, blockSize);

            processor.processBlock (block, midi);
            benchmark::ClobberMemory();
            next = (next + 1) % sourceBlocks;
        }

        BenchSupport::addAudioCounters (state, blockSize, numChannels, sampleRate);
    }
}

BENCHMARK (processBlocks)
    ->ArgNames ({ "rate", "channels", "block" })
    ->ArgsProduct ({ { 48000, 96000 }, { 1, 2 }, { 32, 256, 4096 } })
    ->MinTime (minTimeSeconds);

BENCHMARK_MAIN();
