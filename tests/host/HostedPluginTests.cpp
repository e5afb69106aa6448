/*
 * Loads the built plug-in as a host does and compares its parameters, bus layouts and sound with
 * what the support code expects. Each test loads an instance of its own, so edits in one cannot
 * reach another. The audio test sets parameters after preparing, plays a signal through, and holds
 * the result against GateModel run on the same input.
 */
#include <gtest/gtest.h>

#include "PluginHost.h"
#include "support/Buffers.h"
#include "support/ExpectedPlugin.h"
#include "support/GateModel.h"
#include "support/Signals.h"

TEST (HostedPlugin, ListsTheParametersInOrderWithHashedIdsAndBypassLast)
{
    auto plugin = PluginHost::loadBuilt();
    const auto& parameters = plugin->getParameters();
    const auto ids = ExpectedPlugin::parameterIds();
    const auto names = ExpectedPlugin::parameterNames();

    // The extra one is the bypass, which the checks below read at parameters[ids.size()].
    ASSERT_EQ (parameters.size(), ids.size() + 1);

    for (int i = 0; i < ids.size(); ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameters[i]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getName (100), names[i]);

        // VST3 keeps ids with the top bit set for hosts, so it is masked off: a hash of -1 becomes
        // 0x7fffffff. Renaming a parameter's id changes this number, and automation saved under
        // the old one no longer finds it.
        const auto hash = static_cast<juce::uint32> (ids[i].hashCode()) & 0x7fffffffu;
        EXPECT_EQ (hosted->getParameterID(), juce::String (hash)) << ids[i];
    }

    auto* bypass = parameters[ids.size()];
    EXPECT_EQ (bypass->getName (100), "Bypass");
    EXPECT_EQ (plugin->getBypassParameter(), bypass);
    EXPECT_FLOAT_EQ (bypass->getDefaultValue(), 0.0f);
    EXPECT_TRUE (bypass->isDiscrete());
    EXPECT_EQ (bypass->getNumSteps(), 2);

    EXPECT_EQ (parameters[1]->getCurrentValueAsText(), "-40.0");
    EXPECT_EQ (parameters[3]->getCurrentValueAsText(), "3.00");
    EXPECT_EQ (parameters[4]->getCurrentValueAsText(), "150");
    EXPECT_NEAR (parameters[2]->getValue(), 0.48706f, 1.0e-5f);
    EXPECT_EQ (PluginHost::findParameter (*plugin, "gateFloor")->getCurrentValueAsText(), "-inf");
    EXPECT_EQ (PluginHost::findParameter (*plugin, "gateHold")->getCurrentValueAsText(), "0");
}

TEST (HostedPlugin, AcceptsOnlyEqualMonoOrStereoLayoutsAndReportsNoLatencyBeforePreparing)
{
    auto plugin = PluginHost::loadBuilt();

    EXPECT_EQ (plugin->getName(), "Tarvelo");
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_EQ (plugin->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (plugin->getMainBusNumOutputChannels(), 2);

    // A VST3 host cannot ask for a disabled main bus as an arrangement; it deactivates the bus instead.
    for (const auto& c : ExpectedPlugin::layoutCases())
    {
        if (c.input.isDisabled() || c.output.isDisabled())
            continue;

        EXPECT_EQ (plugin->checkBusesLayoutSupported (c.layout()), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }
}

TEST (HostedPlugin, GatesAudioAsTheModelPredicts)
{
    constexpr double rate = 44100.0;
    auto plugin = PluginHost::loadBuilt (rate, 256);

    // The same instance goes from stereo to mono, and samples are compared from the first one on,
    // so sound left over from the stereo pass would show.
    for (int numChannels : { 2, 1 })
    {
        SCOPED_TRACE (numChannels);
        ASSERT_TRUE (PluginHost::prepare (*plugin, numChannels, rate, 256));

        PluginHost::setPlainValue (*PluginHost::findParameter (*plugin, "denoiseEnabled"), 0.0f);
        PluginHost::setPlainValue (*PluginHost::findParameter (*plugin, "threshold"), -30.0f);
        PluginHost::setPlainValue (*PluginHost::findParameter (*plugin, "ratio"), 4.0f);
        PluginHost::setPlainValue (*PluginHost::findParameter (*plugin, "attack"), 1.0f);
        PluginHost::setPlainValue (*PluginHost::findParameter (*plugin, "release"), 80.0f);

        // The sine, about -15 dBFS RMS, holds the gate open; the noise, 0.01 / sqrt (3) or about
        // -45 dBFS, lies 15 dB under the threshold and closes it.
        auto input = Signals::concat (Signals::sine (numChannels, 22050, 0.25, 440.0, rate),
                                      Signals::noise (numChannels, 22050, 0.01, 11));
        auto audio = Buffers::fromChannels (input);

        PluginHost::process (*plugin, audio, 256);

        // Fields not set here keep the model's own defaults, which have to match the plug-in's.
        GateModel model;
        model.sampleRate = rate;
        model.thresholdDb = -30.0;
        model.ratio = 4.0;
        model.attackMs = 1.0;
        model.releaseMs = 80.0;
        // The latency is read after preparing and applied to the input first. The ungated copy is
        // kept because process overwrites expected and the tolerance below needs it.
        const auto delayedInput = Signals::delayed (input, plugin->getLatencySamples());
        auto expected = delayedInput;
        model.process (expected);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const auto k = static_cast<size_t> (i);
                // The tolerance follows the ungated sample, so it bounds the error in gain: at
                // 0.25 it is about 5.0e-5, while near silence the fixed 1.0e-7 takes over.
                const auto scale = std::max (std::abs (delayedInput[static_cast<size_t> (c)][k]), 1.0e-6);
                ASSERT_NEAR (audio.getSample (c, i), expected[static_cast<size_t> (c)][k], 2.0e-4 * scale + 1.0e-7)
                    << "channel " << c << " sample " << i;
            }
    }
}
