// The audio thread allocates nothing, frees nothing and takes no lock, in every
// layout, at every rate and block size, bypassed or not, while the parameters
// move every block and the editor is open with its timer and GL thread running.

#include <gtest/gtest.h>

#include "AudioThreadAudit.h"
#include "support/ProcessorRunner.h"
#include "unit/EditorTestSupport.h"
#include "editor/QuellorAudioProcessorEditor.h"

#include <mutex>
#include <thread>

namespace
{
    constexpr int largestBlock = 4096;
    constexpr int editorStartTimeoutMs = 20000;
    constexpr int runTimeoutMs = 600000;

    /** Moves every parameter to a new place, the switch included. */
    void sweepParameters (QuellorAudioProcessor& processor, int blockIndex)
    {
        const auto& parameters = processor.getParameters();

        for (int i = 0; i < parameters.size(); ++i)
        {
            // The fractional part stays within the 0 to 1 range of a normalised value, and the
            // offset per index keeps the parameters apart. For parameter 2, block 3 gives 0.411 +
            // 0.582 = 0.993, and block 4 gives 1.130, which wraps to 0.130.
            const auto phase = static_cast<float> (blockIndex) * 0.137f + static_cast<float> (i) * 0.291f;
            parameters[i]->setValueNotifyingHost (phase - std::floor (phase));
        }
    }

    void fillWithNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, 0.5f * (2.0f * random.nextFloat() - 1.0f));
    }

    struct Offence
    {
        int numChannels;
        double rate;
        int blockSize;
        AudioThreadAudit::Counts counts;
    };
}

TEST (RealtimeSafety, TheAuditCountsAllocationsFreesAndLocksOnTheAuditedThreadOnly)
{
    const auto before = AudioThreadAudit::counted();
    std::mutex mutex;

    {
        AudioThreadAudit::Audit audit;
        // Two allocations, the vector object and its 100 ints, with two frees to match. The guard
        // below adds one lock; unlocking is not counted.
        auto* block = new std::vector<int> (100);
        delete block;
        const std::lock_guard<std::mutex> lock (mutex);
    }

    // Locks and allocates without an Audit of its own, so the shared totals must not move.
    std::thread other ([&mutex] { const std::lock_guard<std::mutex> lock (mutex); std::vector<int> unaudited (10); });
    other.join();

    const auto after = AudioThreadAudit::counted();
    EXPECT_EQ (after.allocations - before.allocations, 2);
    EXPECT_EQ (after.frees - before.frees, 2);
    EXPECT_EQ (after.locks - before.locks, 1);
}

TEST (RealtimeSafety, TheAudioThreadAllocatesFreesAndLocksNothingWithTheEditorOpen)
{
    ASSERT_TRUE (GLTestHarness::hasDisplay()) << "No X display: the suite must run under xvfb-run";
    GLTestHarness::ignoreXErrors();

    QuellorAudioProcessor processor;
    auto created = openEditorOnScreen (processor, editorStartTimeoutMs);
    auto* editor = created.get();
    ASSERT_NE (editor, nullptr) << "the editor never drew";

    std::vector<Offence> offences;
    // Two layouts, nine rates and ten block sizes give at most 180 entries, so the vector never
    // has to grow.
    offences.reserve (1000);
    std::atomic<bool> done { false };
    std::atomic<long> blocksProcessed { 0 };

    // The host's audio thread; this one stays the message thread, running the editor's timer.
    std::thread audio ([&] {
        juce::Random random (99);
        juce::MidiBuffer midi;
        auto blockIndex = 0;

        for (const auto numChannels : { 1, 2 })
        {
            for (const auto rate : { 8000.0, 11025.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
            {
                // Outside any Audit, so preparing may allocate. It is done once per rate for the
                // longest block, and the shorter ones follow without preparing again.
                ProcessorRunner::prepare (processor, numChannels, rate, largestBlock);

                for (const auto blockSize : { 1, 2, 7, 32, 100, 256, 441, 512, 1024, largestBlock })
                {
                    juce::AudioBuffer<float> buffer (numChannels, blockSize);
                    const auto before = AudioThreadAudit::counted();
                    // Blocks of 1 sample run 8192 times and blocks of 441 run 18 times; from 1024
                    // up the minimum of 12 applies, which is two rounds of three processed and
                    // three bypassed blocks.
                    const auto numBlocks = std::max (12, 8192 / blockSize);

                    for (int b = 0; b < numBlocks; ++b, ++blockIndex)
                    {
                        sweepParameters (processor, blockIndex);
                        fillWithNoise (buffer, random);

                        // Runs of three blocks, so that both crossfades start and finish.
                        const auto bypassed = (b / 3) % 2 == 1;

                        {
                            // The scope covers the process call alone: the parameter sweep, the
                            // noise and the bookkeeping around it go uncounted.
                            AudioThreadAudit::Audit audit;

                            if (bypassed)
                                processor.processBlockBypassed (buffer, midi);
                            else
                                processor.processBlock (buffer, midi);
                        }

                        blocksProcessed.fetch_add (1);
                    }

                    // The totals span all threads, but only this one holds an Audit during the
                    // run, so the difference belongs to this combination.
                    const auto after = AudioThreadAudit::counted();

                    if (after.allocations != before.allocations || after.frees != before.frees || after.locks != before.locks)
                        offences.push_back ({ numChannels, rate, blockSize, { after.allocations - before.allocations, after.frees - before.frees, after.locks - before.locks } });
                }
            }
        }

        done = true;
    });

    const auto framesBefore = editor->getFramesRendered();
    // Waiting this way keeps the message loop, and so the editor's timer, running; a bare join
    // would stall both.
    const auto finished = GLTestHarness::waitFor ([&done] { return done.load(); }, runTimeoutMs);
    // Joined before the assertion can return, because destroying a thread that is still joinable
    // terminates the program. The join also lets this thread read offences without a lock.
    audio.join();
    ASSERT_TRUE (finished);

    EXPECT_GT (blocksProcessed.load(), 0);
    EXPECT_GT (editor->getFramesRendered(), framesBefore) << "the editor did not draw while audio ran";

    for (const auto& o : offences)
        ADD_FAILURE() << o.numChannels << " channel(s) at " << o.rate << " Hz in blocks of " << o.blockSize << ": "
                      << o.counts.allocations << " allocations, " << o.counts.frees << " frees, "
                      << o.counts.locks << " locks";

    // The processor has to let go of the editor before it is destroyed, which happens at the end
    // of the test, ahead of the processor declared before it.
    editor->removeFromDesktop();
    processor.editorBeingDeleted (editor);
}
