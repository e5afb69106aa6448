#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "processor/QuellorAudioProcessor.h"

#include <algorithm>
#include <ctime>
#include <vector>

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

    void prepare (QuellorAudioProcessor& processor, double sampleRate, int numChannels, int blockSize)
    {
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
        processor.setBusesLayout ({ { set }, { set } });
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        // A curve that puts part of the noise's bins under it, so attenuation runs.
        for (int n = 1; n <= 16; ++n)
            setPlain (processor, "denoiseNode" + juce::String (n) + "Db", -40.0f - 2.0f * (float) n);

        setPlain (processor, "denoiseRange", 24.0f);
    }

    double threadCpuSeconds() noexcept
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    // Arguments: sample rate, channels, block size.
    void processBlocks (benchmark::State& state)
    {
        const auto sampleRate = (double) state.range (0);
        const auto numChannels = (int) state.range (1);
        const auto blockSize = (int) state.range (2);

        QuellorAudioProcessor processor;
        prepare (processor, sampleRate, numChannels, blockSize);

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

    // The 99.9th percentile of the CPU time one block takes, as a share of the
    // block's period: at a host's smallest buffers a rare slow block, not the
    // mean, is what misses the deadline. Arguments: sample rate, channels, block size.
    void blockPercentile (benchmark::State& state)
    {
        constexpr double audioSeconds = 30.0;
        constexpr double percentile = 0.999;

        const auto sampleRate = (double) state.range (0);
        const auto numChannels = (int) state.range (1);
        const auto blockSize = (int) state.range (2);

        QuellorAudioProcessor processor;
        prepare (processor, sampleRate, numChannels, blockSize);

        const auto source = BenchSupport::noise (numChannels, blockSize * sourceBlocks, noiseAmplitude);
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;
        std::vector<double> blockSeconds ((size_t) (audioSeconds * sampleRate / blockSize));

        for (auto _ : state)
        {
            for (size_t b = 0; b < blockSeconds.size(); ++b)
            {
                for (int c = 0; c < numChannels; ++c)
                    block.copyFrom (c, 0, source, c, (int) (b % sourceBlocks) * blockSize, blockSize);

                const auto start = threadCpuSeconds();
                processor.processBlock (block, midi);
                blockSeconds[b] = threadCpuSeconds() - start;
            }
        }

        std::sort (blockSeconds.begin(), blockSeconds.end());
        const auto slow = blockSeconds[(size_t) (percentile * (double) (blockSeconds.size() - 1))];
        state.counters["p999_block_percent"] = 100.0 * slow * sampleRate / blockSize;
    }
}

BENCHMARK (processBlocks)
    ->ArgNames ({ "rate", "channels", "block" })
    ->ArgsProduct ({ { 48000, 96000 }, { 1, 2 }, { 32, 256, 4096 } })
    ->MinTime (minTimeSeconds);

BENCHMARK (blockPercentile)
    ->ArgNames ({ "rate", "channels", "block" })
    ->Args ({ 48000, 2, 32 })
    ->Iterations (1);

BENCHMARK_MAIN();
