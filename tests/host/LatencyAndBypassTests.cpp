/*
 * Drives the built plug-in the way a host does and checks that its output lines up with the
 * latency it reports, with and without bypass. Test signals are copied into a buffer, run through
 * the plug-in block by block in place, and compared with the input delayed by the latency or with
 * a GateModel run on that delayed input. Each test prepares the plug-in first and then sets its
 * parameters. Where a test loops over rates or channel counts, one instance is prepared again and
 * again, so a later pass also shows whether the new prepare took effect.
 */
#include <gtest/gtest.h>

#include "PluginHost.h"
#include "support/Buffers.h"
#include "support/GateModel.h"
#include "support/Signals.h"

namespace
{
    // The value is in the parameter's own units (dB, ms, a ratio), not normalised to 0..1. A fatal
    // gtest assertion returns only from the function it stands in, so an unknown id fails the test
    // but the caller still runs on with that parameter unchanged.
    void setPlain (juce::AudioPluginInstance& plugin, const char* id, float value)
    {
        auto* parameter = PluginHost::findParameter (plugin, id);
        ASSERT_NE (parameter, nullptr) << id;
        PluginHost::setPlainValue (*parameter, value);
    }

    // The expected signal is indexed by the output's own size, so the input needs at least as many
    // channels and samples as the output. The assertion is fatal to end the comparison at the
    // first bad sample instead of reporting thousands.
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

    struct Case
    {
        double rate;
        int channels;
        int latency;
    };

    // The latency follows the rate and not the channel count: 48000 gives 128 for stereo and mono
    // alike, 96000 doubles it to 256 and 192000 to 512. The steps up and down in rate on one
    // instance mean that a value left over from the previous prepare would fail.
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
    // At 48 kHz the latency is 128 samples, so a block of 100 is shorter than the delay and never
    // lines up with it: what leaves the plug-in just after a switch went in before the switch.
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
        // The first bypass lasts 3 blocks (samples 1000 to 1299), the second 10 (samples 2000 to
        // 2999), so both a short and a long stay are entered and left.
        const auto bypassed = (b >= 10 && b < 13) || (b >= 20 && b < 30);
        bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);

        for (int c = 0; c < 2; ++c)
            chunk.copyFrom (c, 0, audio, c, b * block, block);

        plugin->processBlock (chunk, midi);

        for (int c = 0; c < 2; ++c)
            audio.copyFrom (c, b * block, chunk, c, 0, block);
    }

    // One comparison over all 4000 samples covers the four switches as well as the stretches
    // between them. The tolerance is wider than the 2.0e-6 used with the denoiser off, as here the
    // audio passes through it.
    expectDelayedCopy (audio, input, plugin->getLatencySamples(), 1.0e-5);
}

namespace
{
    /** Runs blocks through the plug-in, bypassed where isBypassed (block index) says so. */
    void processSwitching (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int block,
                           const std::function<bool (int)>& isBypassed)
    {
        auto* bypass = plugin.getBypassParameter();
        juce::AudioBuffer<float> chunk (audio.getNumChannels(), block);
        juce::MidiBuffer midi;

        // The audio is replaced in place. Its length must be a whole number of blocks, because
        // every pass copies a full block, and the plug-in must have a bypass parameter. Bypass is
        // set before each block, so a switch takes effect at a block boundary.
        for (int b = 0; b * block < audio.getNumSamples(); ++b)
        {
            bypass->setValueNotifyingHost (isBypassed (b) ? 1.0f : 0.0f);

            for (int c = 0; c < audio.getNumChannels(); ++c)
                chunk.copyFrom (c, 0, audio, c, b * block, block);

            plugin.processBlock (chunk, midi);

            for (int c = 0; c < audio.getNumChannels(); ++c)
                audio.copyFrom (c, b * block, chunk, c, 0, block);
        }
    }
}

TEST (Bypass, SwitchingEitherWayWithTheGateClosedFadesInsteadOfCutting)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    auto plugin = PluginHost::loadBuilt (rate, block);

    for (int channels : { 2, 1 })
    {
        SCOPED_TRACE (channels);
        ASSERT_TRUE (PluginHost::prepare (*plugin, channels, rate, block));
        setPlain (*plugin, "denoiseEnabled", 0.0f);
        // The sine peaks at about -6 dB, under a threshold of 0 dB, so the gate stays shut on the
        // whole signal and bypass is the only way for it to be heard.
        setPlain (*plugin, "threshold", 0.0f);
        setPlain (*plugin, "ratio", 20.0f);
        setPlain (*plugin, "release", 20.0f);

        // A 50 Hz sine of amplitude 0.5 moves at most 0.5 * 2 pi * 50 / 48000 = 0.0033 per
        // sample; the gate shuts it, and bypass lets it through. A fade of 5 ms (240 samples)
        // adds at most 0.5 / 240 = 0.0021 per sample; a cut would jump by up to 0.5.
        constexpr double amplitude = 0.5;
        const auto input = Signals::sine (channels, 100 * block, amplitude, 50.0, rate);
        auto audio = Buffers::fromChannels (input);
        processSwitching (*plugin, audio, block, [] (int b) { return b >= 40 && b < 70; });

        const auto largestStep = amplitude * 2.0 * juce::MathConstants<double>::pi * 50.0 / rate + amplitude / 240.0;
        auto steepest = 0.0;
        auto steepestAt = 0;

        // The scan runs over the joined-up buffer, so steps across block boundaries count too. The
        // bound is 0.0033 + 0.0021 = 0.0054 with one percent to spare.
        for (int c = 0; c < channels; ++c)
            for (int i = 1; i < audio.getNumSamples(); ++i)
            {
                const auto step = std::abs (static_cast<double> (audio.getSample (c, i)) - audio.getSample (c, i - 1));

                if (step > steepest)
                {
                    steepest = step;
                    steepestAt = i;
                }
            }

        EXPECT_LE (steepest, largestStep * 1.01) << "at sample " << steepestAt;

        // Both ends were reached: the sine itself while bypassed, silence once the gate had it again.
        EXPECT_GT (Buffers::rmsDb (audio, 60 * block, 70 * block), -10.0);
        // Each window starts 20 blocks after its switch, about 107 ms, which is well past the 5 ms
        // fade and the 20 ms release. A sine of amplitude 0.5 has an RMS level of about -9 dB,
        // just above the -10 dB asked for while bypassed.
        EXPECT_LT (Buffers::rmsDb (audio, 90 * block, 100 * block), -100.0);
    }
}

TEST (Bypass, TheGateKeepsListeningWhileBypassedAndResumesWithItsCurrentGain)
{
    constexpr double rate = 48000.0;
    constexpr int block = 256;
    auto plugin = PluginHost::loadBuilt (rate, block);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 2, rate, block));
    setPlain (*plugin, "denoiseEnabled", 0.0f);
    setPlain (*plugin, "threshold", -40.0f);
    setPlain (*plugin, "ratio", 10.0f);
    setPlain (*plugin, "attack", 3.0f);
    setPlain (*plugin, "release", 20.0f);

    // Loud while processed (the gate opens), quiet noise from inside the bypass on: a gate that
    // stood still while bypassed would come back open and let the noise through.
    const auto input = Signals::concat (Signals::sine (2, 45 * block, 0.3, 440.0, rate),
                                        Signals::noise (2, 75 * block, 0.001, 31));
    auto audio = Buffers::fromChannels (input);
    processSwitching (*plugin, audio, block, [] (int b) { return b >= 40 && b < 80; });

    // The model runs over the whole signal and knows nothing of the bypass, so its gain at block
    // 80 is that of a gate that never stopped listening. Only the rate and release are set here;
    // the threshold, ratio and attack given to the plug-in have to agree with the model's
    // defaults.
    GateModel model;
    model.sampleRate = rate;
    model.releaseMs = 20.0;
    const auto delayedInput = Signals::delayed (input, plugin->getLatencySamples());
    auto expected = delayedInput;
    model.process (expected);

    // Bypass ends at sample 20480, and until 20720 the output is still a blend of bypassed and
    // gated audio that the model does not describe.
    const auto fadeEnd = 80 * block + 240;

    for (int c = 0; c < 2; ++c)
        for (int i = fadeEnd; i < audio.getNumSamples(); ++i)
        {
            const auto k = static_cast<size_t> (i);
            // The error allowed scales with the input, so it is the gain that is held to about
            // 2.0e-4: a noise sample of 0.001 may be off by 3.0e-7 in all. The floors keep the
            // tolerance above zero where the input is silent.
            const auto scale = std::max (std::abs (delayedInput[static_cast<size_t> (c)][k]), 1.0e-6);
            ASSERT_NEAR (audio.getSample (c, i), expected[static_cast<size_t> (c)][k], 2.0e-4 * scale + 1.0e-7)
                << "channel " << c << " sample " << i;
        }
}
