// What a host does around a playing track: automation, project loads and the editor
// coming and going, all while the audio thread keeps processing.

#include <gtest/gtest.h>

#include "EditorWindow.h"
#include "MessagePump.h"
#include "PluginHost.h"
#include "support/Buffers.h"
#include "support/ExpectedPlugin.h"
#include "support/Signals.h"

#include <limits>
#include <random>
#include <thread>

namespace
{
    constexpr double robustnessRate = 48000.0;
    constexpr int robustnessBlockSize = 256;

    /** Plays noise through the plug-in on a thread of its own, as a host's audio thread
    does, until it is stopped; remembers whether any output sample was not finite.
*/
    class PlayingHost
    {
    public:
        explicit PlayingHost (juce::AudioPluginInstance& pluginToPlay)
            : plugin (pluginToPlay), thread ([this] { play(); })
        {
        }

        ~PlayingHost() { stop(); }

        void stop()
        {
            playing = false;

            if (thread.joinable())
                thread.join();
        }

        long blocksPlayed() const { return blocks.load(); }
        bool gaveNonFiniteOutput() const { return nonFinite.load(); }

        /** Pumps the message thread until the audio thread has played this many more blocks. */
        bool playFor (long moreBlocks)
        {
            const auto target = blocksPlayed() + moreBlocks;
            return MessagePump::runUntil ([this, target] { return blocksPlayed() >= target; }, 20000);
        }

    private:
        void play()
        {
            juce::AudioBuffer<float> buffer (2, robustnessBlockSize);
            juce::MidiBuffer midi;
            juce::Random random (5);

            while (playing)
            {
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < robustnessBlockSize; ++i)
                        buffer.setSample (c, i, 0.3f * (2.0f * random.nextFloat() - 1.0f));

                plugin.processBlock (buffer, midi);
                midi.clear();

                if (! Buffers::allFinite (buffer))
                    nonFinite = true;

                blocks.fetch_add (1);
            }
        }

        juce::AudioPluginInstance& plugin;
        std::atomic<bool> playing { true }, nonFinite { false };
        std::atomic<long> blocks { 0 };
        std::thread thread;
    };

    class HostRobustness : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (PluginHost::prepare (*plugin, 2, robustnessRate, robustnessBlockSize));
        }

        juce::AudioProcessorParameter& parameter (const juce::String& id)
        {
            return *PluginHost::findParameter (*plugin, id);
        }

        /** With denoising off and ratio 1 the output is the input delayed by the latency. */
        void expectTransparent()
        {
            const auto input = Signals::noise (2, 40 * robustnessBlockSize, 0.4, 77);
            auto audio = Buffers::fromChannels (input);
            PluginHost::process (*plugin, audio, robustnessBlockSize);

            // The first frame still holds audio from before this run.
            const auto expected = Signals::delayed (input, plugin->getLatencySamples());

            for (int c = 0; c < 2; ++c)
                for (int i = 2 * plugin->getLatencySamples(); i < audio.getNumSamples(); ++i)
                    ASSERT_NEAR (audio.getSample (c, i), expected[static_cast<size_t> (c)][static_cast<size_t> (i)], 2.0e-6)
                        << "channel " << c << " sample " << i;
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin = PluginHost::loadBuilt (robustnessRate, robustnessBlockSize);
    };
}

TEST_F (HostRobustness, ParametersFuzzedWhileProcessingNeverGiveNonFiniteOutput)
{
    PlayingHost host (*plugin);
    std::mt19937 random (2024);
    const auto& parameters = plugin->getParameters();

    // Normalised values a careless host may send: anywhere in range, the ends, past them, and not numbers.
    const float specials[] { 0.0f, 1.0f, -0.5f, 1.5f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity() };

    for (int round = 0; round < 300; ++round)
    {
        for (int k = 0; k < 8; ++k)
        {
            auto* target = parameters[static_cast<int> (random() % static_cast<unsigned> (parameters.size() - 1))];
            const auto value = random() % 4 == 0 ? specials[random() % std::size (specials)]
                                                 : static_cast<float> (random() % 10001) / 10000.0f;
            target->setValueNotifyingHost (value);
        }

        ASSERT_TRUE (host.playFor (1));
    }

    // And last of all, every parameter handed a NaN.
    for (int i = 0; i < parameters.size() - 1; ++i)
        parameters[i]->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    ASSERT_TRUE (host.playFor (4));
    host.stop();
    EXPECT_FALSE (host.gaveNonFiniteOutput());

    // What the plug-in itself holds (the host's own copies keep whatever it sent): a finite
    // value within its range for every continuous parameter, as the next save would store it.
    // The switch is JUCE's own boolean parameter, which stores a value as sent; the audio
    // thread reads anything but a value above one half as off.
    const auto blob = PluginHost::getComponentState (*plugin);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);

    for (const auto& id : ExpectedPlugin::parameterIds())
    {
        if (parameter (id).getNumSteps() == 2)
            continue;

        auto* element = xml->getChildByAttribute ("id", id);
        ASSERT_NE (element, nullptr) << id;
        const auto value = element->getDoubleAttribute ("value");
        const auto minimum = parameter (id).getText (0.0f, 64).getDoubleValue();
        const auto maximum = parameter (id).getText (1.0f, 64).getDoubleValue();
        EXPECT_TRUE (value >= minimum && value <= maximum) << id << " holds " << element->getStringAttribute ("value");
    }
}

TEST_F (HostRobustness, StatesRestoredWhileTheEditorIsOpenAndAudioRunsTakeEffect)
{
    auto editor = EditorWindow::open (*plugin);
    ASSERT_NE (editor, nullptr);
    PlayingHost host (*plugin);

    PluginHost::setPlainValue (parameter ("threshold"), -22.0f);
    ASSERT_TRUE (host.playFor (4));
    const auto withThreshold = PluginHost::getComponentState (*plugin);

    PluginHost::setPlainValue (parameter ("threshold"), -61.0f);
    PluginHost::setPlainValue (parameter ("denoiseRange"), 33.0f);
    ASSERT_TRUE (host.playFor (4));
    const auto withRange = PluginHost::getComponentState (*plugin);

    for (int round = 0; round < 20; ++round)
    {
        PluginHost::setComponentState (*plugin, round % 2 == 0 ? withThreshold : withRange);
        ASSERT_TRUE (host.playFor (2));

        const auto expectedThreshold = round % 2 == 0 ? "-22.0" : "-61.0";
        EXPECT_EQ (parameter ("threshold").getCurrentValueAsText(), expectedThreshold) << "round " << round;
    }

    ASSERT_TRUE (host.playFor (10));
    EditorWindow::keepOpenGLDriverLoaded();
    host.stop();
    editor.reset();

    EXPECT_FALSE (host.gaveNonFiniteOutput());
    EXPECT_EQ (parameter ("denoiseRange").getCurrentValueAsText(), "33.0");
}

TEST_F (HostRobustness, TheEditorOpensAndClosesWhileAudioRuns)
{
    PlayingHost host (*plugin);

    for (int round = 0; round < 6; ++round)
    {
        auto editor = EditorWindow::open (*plugin);
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 860);
        ASSERT_TRUE (host.playFor (20)) << "round " << round;
        EditorWindow::keepOpenGLDriverLoaded();
        editor.reset();
        ASSERT_TRUE (host.playFor (5)) << "round " << round;
    }

    host.stop();
    EXPECT_FALSE (host.gaveNonFiniteOutput());
}

TEST_F (HostRobustness, AutomationFromABackgroundThreadReachesTheAudio)
{
    PlayingHost host (*plugin);
    std::atomic<bool> automating { true };

    // A host's automation thread: sweeps the gate and the denoiser while audio plays,
    // and leaves them transparent.
    std::thread automation ([this, &automating] {
        for (int step = 0; step < 4000; ++step)
        {
            const auto phase = static_cast<float> (step % 100) / 100.0f;
            parameter ("threshold").setValueNotifyingHost (phase);
            parameter ("ratio").setValueNotifyingHost (1.0f - phase);
            parameter ("denoiseRange").setValueNotifyingHost (phase);
            parameter ("denoiseEnabled").setValueNotifyingHost (step % 2 == 0 ? 1.0f : 0.0f);
        }

        PluginHost::setPlainValue (parameter ("denoiseEnabled"), 0.0f);
        PluginHost::setPlainValue (parameter ("ratio"), 1.0f);
        automating = false;
    });

    const auto finished = MessagePump::runUntil ([&automating] { return ! automating.load(); }, 60000);
    automation.join();
    ASSERT_TRUE (finished);
    ASSERT_TRUE (host.playFor (4));
    host.stop();
    EXPECT_FALSE (host.gaveNonFiniteOutput());

    EXPECT_EQ (parameter ("ratio").getCurrentValueAsText(), "1.0");
    expectTransparent();
}
