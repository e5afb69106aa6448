#include <gtest/gtest.h>

#include "PluginHost.h"
#include "support/Buffers.h"
#include "support/Signals.h"

namespace
{
void setPlain (juce::AudioPluginInstance& plugin, const char* id, float value)
{
    auto* parameter = PluginHost::findParameter (plugin, id);
    ASSERT_NE (parameter, nullptr) << id;
    PluginHost::setPlainValue (*parameter, value);
}

void expectDelayedCopy (const juce::AudioBuffer<float>& output, const Signals::Channels& input, int delay,
                        double tolerance)
{
    const auto expected = Signals::delayed (input, delay);

    for (int c = 0; c < output.getNumChannels(); ++c)
        for (int i = 0; i < output.getNumSamples(); ++i)
            ASSERT_NEAR (output.getSample (c, i), expected[static_cast<size_t> (c)][static_cast<size_t> (i)], tolerance)
                << "channel " << c << " sample " << i;
}
}

TEST (Latency, IsOneFrameAtEveryPrepareAsTheHostSeesIt)
{
    auto plugin = PluginHost::loadBuilt();
    EXPECT_EQ (plugin->getLatencySamples(), 0);

    struct Case { double rate; int channels; int latency; };

    for (const auto& c : { Case { 44100.0, 2, 128 }, Case { 48000.0, 2, 128 }, Case { 96000.0, 2, 256 },
                           Case { 48000.0, 1, 128 }, Case { 192000.0, 1, 512 }, Case { 8000.0, 2, 16 } })
    {
        ASSERT_TRUE (PluginHost::prepare (*plugin, c.channels, c.rate, 512));
        EXPECT_EQ (plugin->getLatencySamples(), c.latency) << c.rate;
    }
}

TEST (Latency, DenoiseOffAndRatioOneGiveTheInputDelayedByExactlyTheLatency)
{
    auto plugin = PluginHost::loadBuilt (48000.0, 256);

    for (int channels : { 2, 1 })
    {
        ASSERT_TRUE (PluginHost::prepare (*plugin, channels, 48000.0, 256));
        setPlain (*plugin, "denoiseEnabled", 0.0f);
        setPlain (*plugin, "ratio", 1.0f);

        const auto input = Signals::concat (Signals::noise (channels, 6000, 0.4, 21),
                                            Signals::sine (channels, 6000, 0.7, 1234.5, 48000.0));
        auto audio = Buffers::fromChannels (input);
        PluginHost::process (*plugin, audio, 256);

        EXPECT_EQ (plugin->getLatencySamples(), 128);
        expectDelayedCopy (audio, input, 128, 2.0e-6);
    }
}

TEST (Bypass, StaysAlignedWithTheLatencyAndNeverReplaysOldAudio)
{
    constexpr int block = 100;
    auto plugin = PluginHost::loadBuilt (48000.0, block);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 2, 48000.0, block));
    setPlain (*plugin, "ratio", 1.0f);
    setPlain (*plugin, "denoiseRange", 0.0f);

    auto* bypass = plugin->getBypassParameter();
    ASSERT_NE (bypass, nullptr);

    // With a range of 0 dB the denoiser runs but attenuates nothing, so processed
    // and bypassed audio are both the input delayed by the latency. Any stale
    // audio around a switch would show as a mismatch.
    const auto input = Signals::noise (2, 40 * block, 0.5, 5);
    auto audio = Buffers::fromChannels (input);
    juce::AudioBuffer<float> chunk (2, block);
    juce::MidiBuffer midi;

    for (int b = 0; b < 40; ++b)
    {
        const auto bypassed = (b >= 10 && b < 13) || (b >= 20 && b < 30);
        bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        for (int c = 0; c < 2; ++c)
            chunk.copyFrom (c, 0, audio, c, b * block, block);

        plugin->processBlock (chunk, midi);

        for (int c = 0; c < 2; ++c)
            audio.copyFrom (c, b * block, chunk, c, 0, block);
    }

    expectDelayedCopy (audio, input, plugin->getLatencySamples(), 1.0e-5);
}
