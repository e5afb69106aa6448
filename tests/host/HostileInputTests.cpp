// One block of samples that are not audio, as a broken upstream plug-in or a
// host bug can send, must not change what the track sounds like afterwards.

#include <gtest/gtest.h>

#include "PluginHost.h"
#include "support/Buffers.h"
#include "support/GateModel.h"
#include "support/Signals.h"

#include <limits>

namespace
{
    constexpr double hostRate = 48000.0;
    constexpr int hostBlockSize = 512;
    constexpr int numBlocks = 90;
    constexpr int hostileBlock = 30;

    // Uniform noise of this amplitude has an RMS of -50 dBFS.
    const double quietNoiseAmplitude = std::pow (10.0, -50.0 / 20.0) * std::sqrt (3.0);

    struct Hostile
    {
        const char* name;
        float value;
    };

    const Hostile hostileValues[] {
        { "NaN", std::numeric_limits<float>::quiet_NaN() },
        { "+inf", std::numeric_limits<float>::infinity() },
        { "-inf", -std::numeric_limits<float>::infinity() },
        { "1e20", 1.0e20f },
        { "-3e38", -3.0e38f },
        { "denormal", std::numeric_limits<float>::denorm_min() * 7.0f },
    };

    void setPlain (juce::AudioPluginInstance& plugin, const juce::String& id, float value)
    {
        PluginHost::setPlainValue (*PluginHost::findParameter (plugin, id), value);
    }

    /** Quiet noise with one whole block replaced by the hostile value. */
    juce::AudioBuffer<float> withHostileBlock (const Signals::Channels& noise, float value)
    {
        auto audio = Buffers::fromChannels (noise);

        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < hostBlockSize; ++i)
                audio.setSample (c, hostileBlock * hostBlockSize + i, value);

        return audio;
    }
}

TEST (HostileInput, AfterABlockOfItTheGateBehavesAsIfThatBlockHadBeenSilent)
{
    auto plugin = PluginHost::loadBuilt (hostRate, hostBlockSize);
    const auto noise = Signals::noise (2, numBlocks * hostBlockSize, quietNoiseAmplitude, 17);

    // The model hears silence where the hostile block was.
    auto silenced = noise;

    for (auto& channel : silenced)
        std::fill_n (channel.begin() + hostileBlock * hostBlockSize, hostBlockSize, 0.0);

    for (const auto& hostile : hostileValues)
    {
        SCOPED_TRACE (hostile.name);
        ASSERT_TRUE (PluginHost::prepare (*plugin, 2, hostRate, hostBlockSize));
        setPlain (*plugin, "denoiseEnabled", 0.0f);
        setPlain (*plugin, "threshold", -40.0f);
        setPlain (*plugin, "ratio", 10.0f);
        setPlain (*plugin, "release", 20.0f);

        auto audio = withHostileBlock (noise, hostile.value);
        PluginHost::process (*plugin, audio, hostBlockSize);
        ASSERT_TRUE (Buffers::allFinite (audio));

        GateModel model;
        model.sampleRate = hostRate;
        model.releaseMs = 20.0;
        auto expected = Signals::delayed (silenced, plugin->getLatencySamples());
        model.process (expected);

        // From one detector time (5 ms) after the hostile block has left the frame delay.
        const auto from = (hostileBlock + 1) * hostBlockSize + plugin->getLatencySamples() + 240;

        for (int c = 0; c < 2; ++c)
            for (int i = from; i < audio.getNumSamples(); ++i)
                ASSERT_NEAR (audio.getSample (c, i), expected[static_cast<size_t> (c)][static_cast<size_t> (i)],
                             2.0e-4 * quietNoiseAmplitude)
                    << "channel " << c << " sample " << i;

        // Settled, the gate puts -50 dBFS noise at -40 - 10 * 10 = -140 dBFS; a detector
        // stuck at +inf would leave it at -50 dBFS.
        EXPECT_LT (Buffers::rmsDb (audio, audio.getNumSamples() - 10 * hostBlockSize, audio.getNumSamples()), -120.0);
    }
}

TEST (HostileInput, AfterABlockOfItTheDenoiserCutsQuietNoiseByTheFullRangeAgain)
{
    auto plugin = PluginHost::loadBuilt (hostRate, hostBlockSize);
    const auto noise = Signals::noise (2, numBlocks * hostBlockSize, quietNoiseAmplitude, 23);

    for (const auto& hostile : hostileValues)
    {
        SCOPED_TRACE (hostile.name);
        ASSERT_TRUE (PluginHost::prepare (*plugin, 2, hostRate, hostBlockSize));
        setPlain (*plugin, "denoiseEnabled", 1.0f);
        setPlain (*plugin, "ratio", 1.0f);
        setPlain (*plugin, "denoiseRange", 40.0f);

        for (int n = 1; n <= 16; ++n)
            setPlain (*plugin, "denoiseNode" + juce::String (n) + "Db", -20.0f);

        auto audio = withHostileBlock (noise, hostile.value);
        PluginHost::process (*plugin, audio, hostBlockSize);
        ASSERT_TRUE (Buffers::allFinite (audio));

        // Every bin of -50 dBFS noise lies more than 40 dB under a -20 dB curve, so the
        // range caps the cut at 40 dB: -90 dBFS once the bins' levels have settled again.
        EXPECT_NEAR (Buffers::rmsDb (audio, audio.getNumSamples() - 20 * hostBlockSize, audio.getNumSamples()), -90.0, 1.0);
    }
}

TEST (HostileInput, WhileBypassedItIsPassedOnAsSilence)
{
    auto plugin = PluginHost::loadBuilt (hostRate, hostBlockSize);
    ASSERT_TRUE (PluginHost::prepare (*plugin, 2, hostRate, hostBlockSize));
    plugin->getBypassParameter()->setValueNotifyingHost (1.0f);

    const auto noise = Signals::noise (2, numBlocks * hostBlockSize, quietNoiseAmplitude, 29);

    for (const auto& hostile : hostileValues)
    {
        SCOPED_TRACE (hostile.name);
        auto audio = withHostileBlock (noise, hostile.value);
        PluginHost::process (*plugin, audio, hostBlockSize);

        // Bypassed output is the input delayed by the latency, the hostile block as silence.
        auto expected = noise;

        for (auto& channel : expected)
            std::fill_n (channel.begin() + hostileBlock * hostBlockSize, hostBlockSize, 0.0);

        expected = Signals::delayed (expected, plugin->getLatencySamples());

        for (int c = 0; c < 2; ++c)
            for (int i = 2 * hostBlockSize; i < audio.getNumSamples(); ++i)
                ASSERT_EQ (audio.getSample (c, i), static_cast<float> (expected[static_cast<size_t> (c)][static_cast<size_t> (i)]))
                    << "channel " << c << " sample " << i;
    }
}

namespace
{
    double rmsOf (const juce::AudioBuffer<float>& audio, int from)
    {
        auto sum = 0.0;

        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = from; i < audio.getNumSamples(); ++i)
                sum += juce::square (static_cast<double> (audio.getSample (c, i)));

        return std::sqrt (sum / (audio.getNumChannels() * (audio.getNumSamples() - from)));
    }
}

TEST (HostileInput, ARateNoHostCouldMeanGivesFiniteOutputNoLouderThanTheInput)
{
    const struct
    {
        const char* what;
        double rate;
    } rates[] {
        { "NaN", std::numeric_limits<double>::quiet_NaN() },
        { "+inf", std::numeric_limits<double>::infinity() },
        { "-48000", -48000.0 },
        { "-1", -1.0 },
        { "0", 0.0 },
    };

    const auto input = Signals::noise (2, 48000, 0.3, 31);

    for (const auto& [what, rate] : rates)
    {
        auto plugin = PluginHost::loadBuilt();
        ASSERT_TRUE (PluginHost::prepare (*plugin, 2, rate, hostBlockSize)) << what;

        auto audio = Buffers::fromChannels (input);
        PluginHost::process (*plugin, audio, hostBlockSize);

        ASSERT_TRUE (Buffers::allFinite (audio)) << what;
        // At the defaults the gate is open and the denoiser's curve lies far under this noise.
        EXPECT_LE (rmsOf (audio, 4096), rmsOf (Buffers::fromChannels (input), 4096) * 1.01) << what;
    }
}
