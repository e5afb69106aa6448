// Every thread a host runs, at once: the audio thread processing (and now and then
// re-preparing at another rate and layout, as a host does between blocks), a thread
// automating every parameter, the editor open with its timer on this thread and its
// renderer's GL thread, and learning the curve started, stopped, thrown away by a reset of
// the curve and taken in on this thread again and again. Its real verdict comes from the
// ThreadSanitizer build, which reports any value two of these threads share without an atomic
// or a lock.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/QuellorAudioProcessorEditor.h"
#include "support/ProcessorRunner.h"

#include <thread>

namespace
{
    constexpr int blockSize = 512;
    constexpr int blocksPerRate = 150;
    constexpr int editorStartTimeoutMs = 20000;
    constexpr int runTimeoutMs = 300000;
    constexpr double concurrentLearnSeconds = 0.05;

    struct Setting
    {
        double rate;
        int numChannels;
    };

    constexpr Setting settings[] { { 48000.0, 2 }, { 96000.0, 1 }, { 44100.0, 2 }, { 192000.0, 2 }, { 8000.0, 1 }, { 48000.0, 2 } };
}

TEST (ProcessorConcurrency, AudioAutomationEditorAndReprepareRunTogether)
{
    ASSERT_TRUE (GLTestHarness::hasDisplay()) << "No X display: the suite must run under xvfb-run";
    GLTestHarness::ignoreXErrors();

    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 2, 48000.0, blockSize);

    auto created = openEditorOnScreen (processor, editorStartTimeoutMs);
    auto* editor = created.get();
    ASSERT_NE (editor, nullptr) << "the editor never drew";

    std::atomic<bool> audioDone { false }, nonFinite { false };
    std::atomic<long> automationRounds { 0 };
    std::atomic<int> learningStarts { 0 };
    const auto framesBefore = editor->getFramesRendered();

    std::thread automation ([&] {
        const auto& parameters = processor.getParameters();

        for (long round = 0; ! audioDone.load(); ++round)
        {
            for (int i = 0; i < parameters.size(); ++i)
            {
                const auto phase = static_cast<float> (round) * 0.0173f + static_cast<float> (i) * 0.31f;
                parameters[i]->setValueNotifyingHost (phase - std::floor (phase));
            }

            automationRounds.fetch_add (1);
            std::this_thread::yield();
        }
    });

    std::thread audio ([&] {
        juce::Random random (3);
        juce::MidiBuffer midi;
        const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) runTimeoutMs;

        // The rounds repeat until the editor has drawn and a capture has ended and been taken
        // in while audio ran: the audio path is quicker than one frame of the software
        // renderer, and than the learner's timer.
        do
        {
            for (const auto& setting : settings)
            {
                ProcessorRunner::prepare (processor, setting.numChannels, setting.rate, blockSize);
                juce::AudioBuffer<float> buffer (setting.numChannels, blockSize);

                for (int b = 0; b < blocksPerRate; ++b)
                {
                    for (int c = 0; c < setting.numChannels; ++c)
                        for (int i = 0; i < blockSize; ++i)
                            buffer.setSample (c, i, 0.4f * (2.0f * random.nextFloat() - 1.0f));

                    if ((b / 10) % 3 == 2)
                        processor.processBlockBypassed (buffer, midi);
                    else
                        processor.processBlock (buffer, midi);

                    for (int c = 0; c < setting.numChannels; ++c)
                        for (int i = 0; i < blockSize; ++i)
                            if (! std::isfinite (buffer.getSample (c, i)))
                                nonFinite = true;
                }
            }
        } while ((editor->getFramesRendered() <= framesBefore || learningStarts.load() < 2)
                 && juce::Time::getMillisecondCounter() < deadline);

        audioDone = true;
    });

    // Learning is driven from the message thread while it waits; the learner's own timer takes
    // each capture in, and a new one can only start once the last was taken or thrown away.
    auto& learner = processor.getNoiseLearner();
    const auto finished = GLTestHarness::waitFor ([&] {
        if (learner.start (concurrentLearnSeconds))
            ++learningStarts;
        else if (learningStarts.load() % 3 == 0)
            learner.stop();
        else if (learningStarts.load() % 3 == 1)
            learner.resetCurve();

        return audioDone.load();
    },
                                                  runTimeoutMs);
    audio.join();
    automation.join();
    ASSERT_TRUE (finished);

    EXPECT_FALSE (nonFinite.load());
    EXPECT_GT (automationRounds.load(), 0);
    EXPECT_GT (learningStarts.load(), 1) << "no capture ended and was taken in while audio ran";
    EXPECT_GT (editor->getFramesRendered(), framesBefore) << "the editor did not draw while audio ran";

    // The last prepare was at 48 kHz: the editor's next tick shows its 65 bins, 375 Hz apart.
    editor->timerCallback();
    EXPECT_EQ (editor->getShownFrame().binCount, 65);
    EXPECT_FLOAT_EQ (editor->getShownFrame().binHz[1], 375.0f);

    editor->removeFromDesktop();
    created.reset();
}
