#include "BuiltLv2Plugin.h"
#include "PluginHost.h"
#include "support/Buffers.h"

#include <cmath>
#include <functional>

namespace
{
    constexpr int block = 256;

    /** Settings away from the defaults that make both stages work: the demo's. */
    std::map<juce::String, float> demoSettings()
    {
        std::map<juce::String, float> settings { { "threshold", -45.0f }, { "ratio", 4.0f }, { "attack", 2.0f }, { "release", 120.0f }, { "denoiseRange", 24.0f } };

        for (int n = 1; n <= 16; ++n)
            settings["denoiseNode" + juce::String (n) + "Db"] = -48.0f;

        return settings;
    }

    /** Quiet noise, then a louder tone over it, then the noise alone again. */
    Signals::Channels testInput (int numChannels, double rate)
    {
        const auto part = static_cast<int> (rate / 4.0);
        const auto noise = Signals::noise (numChannels, 3 * part, 0.005, 17);
        auto tone = Signals::sine (numChannels, part, 0.3, 997.0, rate);
        auto input = noise;

        for (size_t c = 0; c < input.size(); ++c)
            for (size_t i = 0; i < tone[c].size(); ++i)
                input[c][static_cast<size_t> (part) + i] += tone[c][i];

        return input;
    }

    /** The VST3 bundle's output for the input, with the settings, bypassed where isBypassed (block) says. */
    juce::AudioBuffer<float> vst3Output (const Signals::Channels& input, double rate, const std::map<juce::String, float>& settings,
                                         const std::function<bool (int)>& isBypassed = {})
    {
        const auto numChannels = static_cast<int> (input.size());
        auto plugin = PluginHost::loadBuilt (rate, block);
        EXPECT_TRUE (PluginHost::prepare (*plugin, numChannels, rate, block));

        for (const auto& [id, value] : settings)
            PluginHost::setPlainValue (*PluginHost::findParameter (*plugin, id), value);

        auto audio = Buffers::fromChannels (input);
        juce::AudioBuffer<float> chunk (numChannels, block);
        juce::MidiBuffer midi;

        for (int start = 0, b = 0; start < audio.getNumSamples(); start += block, ++b)
        {
            const auto length = std::min (block, audio.getNumSamples() - start);
            plugin->getBypassParameter()->setValueNotifyingHost (isBypassed && isBypassed (b) ? 1.0f : 0.0f);
            chunk.setSize (numChannels, length, false, false, true);

            for (int c = 0; c < numChannels; ++c)
                chunk.copyFrom (c, 0, audio, c, start, length);

            plugin->processBlock (chunk, midi);

            for (int c = 0; c < numChannels; ++c)
                audio.copyFrom (c, start, chunk, c, 0, length);
        }

        return audio;
    }

    /** The instance's output for the (stereo) input, played a block at a time. */
    std::vector<std::vector<float>> playThrough (Lv2Instance& instance, const Signals::Channels& input,
                                                 const std::function<bool (int)>& isBypassed = {})
    {
        auto audio = BuiltLv2Plugin::toFloat (input);
        const auto total = audio[0].size();

        for (size_t start = 0, b = 0; start < total; start += block, ++b)
        {
            const auto length = std::min (static_cast<size_t> (block), total - start);
            std::vector<std::vector<float>> chunk;

            for (const auto& channel : audio)
                chunk.emplace_back (channel.begin() + static_cast<std::ptrdiff_t> (start),
                                    channel.begin() + static_cast<std::ptrdiff_t> (start + length));

            instance.setControl ("enabled", isBypassed && isBypassed (static_cast<int> (b)) ? 0.0f : 1.0f);
            instance.process (chunk);

            for (size_t c = 0; c < audio.size(); ++c)
                std::copy (chunk[c].begin(), chunk[c].end(), audio[c].begin() + static_cast<std::ptrdiff_t> (start));
        }

        return audio;
    }

    /** The LV2 plug-in's output for the (stereo) input, with the settings sent before the first block. */
    std::vector<std::vector<float>> lv2Output (const Signals::Channels& input, double rate, const std::map<juce::String, float>& settings,
                                               const std::function<bool (int)>& isBypassed = {})
    {
        auto instance = BuiltLv2Plugin::instantiate (rate, block);

        for (const auto& [id, value] : settings)
            instance->setParameter (BuiltLv2Plugin::parameterUri (id), value);

        return playThrough (*instance, input, isBypassed);
    }

    double largestDifference (const std::vector<float>& lv2, const juce::AudioBuffer<float>& vst3, int vst3Channel)
    {
        auto largest = 0.0;

        for (size_t i = 0; i < lv2.size(); ++i)
            largest = std::max (largest, std::abs (static_cast<double> (lv2[i]) - vst3.getSample (vst3Channel, static_cast<int> (i))));

        return largest;
    }

    double rmsDb (const std::vector<float>& samples, size_t start, size_t end)
    {
        auto sum = 0.0;

        for (auto i = start; i < end; ++i)
            sum += static_cast<double> (samples[i]) * samples[i];

        return 10.0 * std::log10 (std::max (1.0e-30, sum / static_cast<double> (end - start)));
    }
}

TEST (Lv2Latency, TheLatencyPortReportsOneFrameAtEveryRateProcessedOrBypassed)
{
    struct Case
    {
        double rate;
        float latency;
    };

    for (const auto& c : { Case { 44100.0, 128.0f }, Case { 48000.0, 128.0f }, Case { 96000.0, 256.0f },
                           Case { 192000.0, 512.0f }, Case { 8000.0, 16.0f } })
    {
        for (const auto enabled : { 1.0f, 0.0f })
        {
            SCOPED_TRACE (std::to_string (c.rate) + (enabled > 0.5f ? " processed" : " bypassed"));
            auto instance = BuiltLv2Plugin::instantiate (c.rate, block);
            instance->setControl ("enabled", enabled);
            auto silence = BuiltLv2Plugin::toFloat (Signals::constant (2, block, 0.0));
            instance->process (silence);
            EXPECT_EQ (instance->getControl ("latency"), c.latency);
        }
    }
}

TEST (Lv2Audio, StereoOutputEqualsTheVst3BundlesAtEachCommonRate)
{
    for (const auto rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        const auto input = testInput (2, rate);
        const auto expected = vst3Output (input, rate, demoSettings());
        const auto output = lv2Output (input, rate, demoSettings());

        for (int c = 0; c < 2; ++c)
            EXPECT_LE (largestDifference (output[static_cast<size_t> (c)], expected, c), 1.0e-6) << "channel " << c;

        // The settings reached the plug-in: the noise after the tone is held far down.
        const auto part = static_cast<size_t> (rate / 4.0);
        // Measures only the second half of the last quarter second, samples 30000 to 35999 at
        // 48000, which leaves 125 ms after the tone for the gain to settle. Without this check,
        // settings ignored by both plug-ins would still give equal outputs.
        EXPECT_LT (rmsDb (output[0], 5 * part / 2, 3 * part), rmsDb (BuiltLv2Plugin::toFloat (input)[0], 5 * part / 2, 3 * part) - 20.0);
    }
}

// A mono track's host feeds its one channel to both inputs of the stereo plug-in; each
// output must then be what the VST3's mono layout makes of that channel.
TEST (Lv2Audio, AMonoSignalOnBothInputsComesOutAsTheVst3MonoLayoutMakesIt)
{
    constexpr double rate = 48000.0;
    const auto mono = testInput (1, rate);
    const auto expected = vst3Output (mono, rate, demoSettings());
    // The VST3 side ran with one channel, so both LV2 outputs are compared with its channel 0.
    const auto output = lv2Output ({ mono[0], mono[0] }, rate, demoSettings());

    for (int c = 0; c < 2; ++c)
        EXPECT_LE (largestDifference (output[static_cast<size_t> (c)], expected, 0), 1.0e-6) << "channel " << c;
}

// PipeWire's filter-chain knows only audio and control ports: it leaves the sequences
// unconnected and sets each parameter on its own port. A DAW that connects them hears of each
// value a port set as a patch message, as it hears of a change made in the editor.
TEST (Lv2Audio, TheParametersPortsSetThemAsPatchMessagesDo)
{
    constexpr double rate = 48000.0;
    const auto input = testInput (2, rate);
    const auto expected = vst3Output (input, rate, demoSettings());

    for (const auto sequences : { Lv2Instance::Sequences::unconnected, Lv2Instance::Sequences::connected })
    {
        SCOPED_TRACE (sequences == Lv2Instance::Sequences::connected ? "sequences connected" : "sequences unconnected");
        Lv2Instance instance (BuiltLv2Plugin::world(), ExpectedPlugin::lv2Uri(), rate, block, sequences);
        ASSERT_EQ (instance.error(), "");

        for (const auto& [id, value] : demoSettings())
            ASSERT_TRUE (instance.setControl (id.toStdString(), value)) << id;

        const auto output = playThrough (instance, input);

        for (int c = 0; c < 2; ++c)
            EXPECT_LE (largestDifference (output[static_cast<size_t> (c)], expected, c), 1.0e-6) << "channel " << c;

        if (sequences == Lv2Instance::Sequences::connected)
        {
            for (const auto& [id, value] : demoSettings())
                EXPECT_NEAR (instance.getReportedParameters().at (BuiltLv2Plugin::parameterUri (id)), value, 1.0e-4) << id;
        }
    }
}

TEST (Lv2Bypass, TheEnabledPortBypassesAsTheVst3BypassParameterDoes)
{
    constexpr double rate = 48000.0;
    const auto input = testInput (2, rate);
    // Blocks 5 to 7 are bypassed, 8 to 19 processed and the rest bypassed, so the test covers
    // switching in, switching back and staying bypassed.
    const auto bypassed = [] (int b) { return (b >= 5 && b < 8) || b >= 20; };
    const auto expected = vst3Output (input, rate, demoSettings(), bypassed);
    const auto output = lv2Output (input, rate, demoSettings(), bypassed);

    for (int c = 0; c < 2; ++c)
        EXPECT_LE (largestDifference (output[static_cast<size_t> (c)], expected, c), 1.0e-6) << "channel " << c;

    // Long after the last switch the bypassed output is the input delayed by the latency.
    const auto delayed = Signals::delayed (input, 128);

    // Block 22 starts at sample 5632, 512 samples after the last switch at 5120, so the transition
    // is left out. The tone begins at 12000 and is therefore part of the comparison. ASSERT stops
    // at the first bad sample instead of reporting thousands.
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 22 * block; i < output[c].size(); ++i)
            ASSERT_NEAR (output[c][i], delayed[c][i], 1.0e-6) << "channel " << c << " sample " << i;
}
