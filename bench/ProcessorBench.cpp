#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "processor/QuellorAudioProcessor.h"

#include <algorithm>
#include <numeric>
#include <ctime>
#include <vector>

// Cost of a whole processor block (denoiser and gate) on the audio thread.
namespace
{
    constexpr double minTimeSeconds = 0.1;
    constexpr int sourceBlocks = 8;
    constexpr float noiseAmplitude = 0.1f;

    /** A processor prepared for one of the benchmarks' cases, with its input: a curve that puts
        part of the noise's bins under it, so attenuation runs, and blocks of noise to play. */
    struct PreparedProcessor
    {
        PreparedProcessor (double sampleRate, int numChannels, int blockSize)
            : source (BenchSupport::noise (numChannels, blockSize * sourceBlocks, noiseAmplitude)),
              block (numChannels, blockSize)
        {
            const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
            processor.setBusesLayout ({ { set }, { set } });
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);

            for (int n = 1; n <= 16; ++n)
                setPlain ("denoiseNode" + juce::String (n) + "Db", -40.0f - 2.0f * (float) n);

            setPlain ("denoiseRange", 24.0f);
        }

        /** Copies one of the source's blocks in (they repeat), ready for process(). */
        void loadBlock (size_t index)
        {
            const auto blockSize = block.getNumSamples();

            for (int c = 0; c < block.getNumChannels(); ++c)
                block.copyFrom (c, 0, source, c, (int) (index % sourceBlocks) * blockSize, blockSize);
        }

        void process()
        {
            processor.processBlock (block, midi);
        }

        QuellorAudioProcessor processor;
        const juce::AudioBuffer<float> source;
        juce::AudioBuffer<float> block;
        juce::MidiBuffer midi;

    private:
        void setPlain (const juce::String& id, float value)
        {
            auto* parameter = processor.parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    };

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

        PreparedProcessor prepared (sampleRate, numChannels, blockSize);
        size_t next = 0;

        for (auto _ : state)
        {
            prepared.loadBlock (next++);
            prepared.process();
            benchmark::ClobberMemory();
        }

        BenchSupport::addAudioCounters (state, blockSize, numChannels, sampleRate);
    }

    double percentileOf (std::vector<double> values, double fraction)
    {
        std::sort (values.begin(), values.end());
        return values[(size_t) (fraction * (double) (values.size() - 1))];
    }

    /** A chain of multiply-adds on one value, repeated so that one block of it costs about
        meanSeconds of CPU (found by adjusting the repeats over a few trial blocks). */
    std::vector<double> timeFixedWork (size_t blocks, double meanSeconds)
    {
        constexpr size_t trialBlocks = 500;
        constexpr int trials = 4;
        float value = 0.5f;
        auto rounds = 1000;

        std::vector<double> seconds (blocks);

        const auto timeBlocks = [&] (size_t count) {
            for (size_t b = 0; b < count; ++b)
            {
                const auto start = threadCpuSeconds();

                for (int r = 0; r < rounds; ++r)
                {
                    value = value * 0.999f + 0.0005f;
                    benchmark::DoNotOptimize (value);
                }

                seconds[b] = threadCpuSeconds() - start;
            }

            return std::accumulate (seconds.begin(), seconds.begin() + (std::ptrdiff_t) count, 0.0) / (double) count;
        };

        for (int t = 0; t < trials; ++t)
            rounds = std::max (1, (int) (rounds * meanSeconds / timeBlocks (std::min (trialBlocks, blocks))));

        timeBlocks (blocks);
        return seconds;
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

        PreparedProcessor prepared (sampleRate, numChannels, blockSize);
        std::vector<double> blockSeconds ((size_t) (audioSeconds * sampleRate / blockSize));

        for (auto _ : state)
        {
            for (size_t b = 0; b < blockSeconds.size(); ++b)
            {
                prepared.loadBlock (b);

                const auto start = threadCpuSeconds();
                prepared.process();
                blockSeconds[b] = threadCpuSeconds() - start;
            }
        }

        const auto meanSeconds = std::accumulate (blockSeconds.begin(), blockSeconds.end(), 0.0) / (double) blockSeconds.size();
        const auto periodSeconds = blockSize / sampleRate;
        state.counters["p999_block_percent"] = 100.0 * percentileOf (blockSeconds, percentile) / periodSeconds;
        state.counters["mean_block_percent"] = 100.0 * meanSeconds / periodSeconds;

        // The same number of blocks of fixed arithmetic in the cache, of the same mean cost, timed
        // the same way right after: its tail is what the machine itself adds (interrupts, the
        // host of a virtual machine), which no code on this thread can undercut.
        const auto fixedWorkSeconds = timeFixedWork (blockSeconds.size(), meanSeconds);
        state.counters["p999_fixed_work_percent"] = 100.0 * percentileOf (fixedWorkSeconds, percentile) / periodSeconds;
        state.counters["mean_fixed_work_percent"] = 100.0 * std::accumulate (fixedWorkSeconds.begin(), fixedWorkSeconds.end(), 0.0)
                                                  / (double) fixedWorkSeconds.size() / periodSeconds;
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
