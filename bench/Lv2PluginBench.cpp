#include <benchmark/benchmark.h>

#include "BenchSupport.h"
#include "BuildPaths.h"
#include "Lv2Instance.h"

#include <juce_core/juce_core.h>

#include <vector>

// Cost of the built LV2 bundle hosted through lilv as PipeWire's filter-chain hosts it for the
// microphone (pipewire/tarvelo-microphone.conf): its sequences unconnected, its settings on the
// parameters' ports, one channel fed to both inputs, in blocks of the graph's quantum. tools/bench
// sets the filter-chain's whole process (bench/microphone-cpu) beside it, from the same run.
namespace
{
    constexpr double minTimeSeconds = 0.2;
    constexpr float noiseAmplitude = 0.1f;

    Lv2World& world()
    {
        static Lv2World instance (juce::File (BuildPaths::lv2Bundle()).getParentDirectory().getFullPathName().toStdString());
        return instance;
    }

    void lv2Blocks (benchmark::State& state)
    {
        const auto sampleRate = static_cast<double> (state.range (0));
        const auto blockSize = static_cast<int> (state.range (1));
        Lv2Instance instance (world(), "urn:brindlemoor:tarvelo", sampleRate, blockSize, Lv2Instance::Sequences::unconnected);

        if (! instance.error().empty())
        {
            state.SkipWithError (instance.error().c_str());
            return;
        }

        // The demo's settings, with the curve where the noise's bins lie, so attenuation runs.
        for (const auto& [id, value] : { std::pair { "threshold", -45.0f }, { "ratio", 4.0f }, { "attack", 2.0f }, { "release", 120.0f }, { "denoiseRange", 24.0f } })
            instance.setControl (id, value);

        for (int n = 1; n <= 16; ++n)
            instance.setControl (("denoiseNode" + juce::String (n) + "Db").toStdString(), -40.0f);

        const auto noise = BenchSupport::noise (1, blockSize, noiseAmplitude);
        const std::vector<float> mono (noise.getReadPointer (0), noise.getReadPointer (0) + blockSize);
        std::vector<std::vector<float>> block { mono, mono };

        for (auto _ : state)
        {
            block[0] = mono;
            block[1] = mono;
            instance.process (block);
            benchmark::DoNotOptimize (block[0].data());
        }

        // The audio PipeWire hands over is one channel, whichever both inputs carry.
        BenchSupport::addAudioCounters (state, blockSize, 1, sampleRate);
    }
}

BENCHMARK (lv2Blocks)->ArgNames ({ "rate", "block" })->ArgsProduct ({ { 48000 }, { 32, 1024 } })->MinTime (minTimeSeconds);

BENCHMARK_MAIN();
