// What the full editor costs on the GL thread: the time from createEditor to its first
// complete frame, and the mean and 99th-percentile time between frames while a live
// signal runs through the processor, at 860 x 638. Needs an X display and runs on
// whatever OpenGL the process gets (Mesa's software rasteriser under xvfb-run with
// LIBGL_ALWAYS_SOFTWARE=1).

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    // In a plug-in the host owns X error handling; without a handler Xlib ends the process on the
    // first harmless error that a bare Xvfb without a window manager raises.
    void ignoreXErrors()
    {
        juce::XWindowSystem::getInstance();
        juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    }
}

// Xlib's macros clash with names in JUCE's DSP module and in the benchmark library.
#undef None
#undef Bool
#undef Status
#undef Success

#include <benchmark/benchmark.h>

#include "MessagePump.h"
#include "editor/QuellorAudioProcessorEditor.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <numeric>
#include <thread>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    constexpr int numChannels = 2;
    constexpr int frameTimeoutMs = 20000;
    constexpr int measuredFrames = 120;
    constexpr double percentile = 0.99;
    constexpr std::chrono::microseconds idleWait { 1000 };
    constexpr std::chrono::microseconds watchInterval { 100 };

    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

    /** A processor fed a tone over noise, one block per call, as a host's audio thread would. */
    struct LiveProcessor
    {
        LiveProcessor()
        {
            processor.prepareToPlay (sampleRate, blockSize);
        }

        void processOneBlock()
        {
            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (c, i, 0.1f * std::sin (phase + 0.1309f * static_cast<float> (i)) + random.nextFloat() * 0.004f - 0.002f);

            phase = std::fmod (phase + 0.1309f * static_cast<float> (blockSize), juce::MathConstants<float>::twoPi);
            processor.processBlock (block, midi);
        }

        QuellorAudioProcessor processor;
        juce::AudioBuffer<float> block { numChannels, blockSize };
        juce::MidiBuffer midi;
        juce::Random random { 7 };
        float phase = 0.0f;
    };

    /** Runs the message loop and the audio until done() holds; false on timeout. */
    bool runUntil (LiveProcessor& live, const std::function<bool()>& done)
    {
        const auto deadline = nowMs() + frameTimeoutMs;
        auto nextBlock = nowMs();

        while (! done())
        {
            if (nowMs() > deadline)
                return false;

            if (nowMs() >= nextBlock)
            {
                live.processOneBlock();
                nextBlock += 1000.0 * blockSize / sampleRate;
            }

            // Sleeping rather than spinning leaves the cores to the software rasteriser.
            if (! MessagePump::dispatchOne())
                std::this_thread::sleep_for (idleWait);
        }

        return true;
    }

    std::unique_ptr<QuellorAudioProcessorEditor> openEditor (LiveProcessor& live)
    {
        std::unique_ptr<QuellorAudioProcessorEditor> editor (dynamic_cast<QuellorAudioProcessorEditor*> (live.processor.createEditor()));
        editor->addToDesktop (0);
        editor->setVisible (true);
        return editor;
    }

    void BM_EditorFirstFrame (benchmark::State& state)
    {
        ignoreXErrors();
        LiveProcessor live;
        auto totalMs = 0.0;

        for (auto _ : state)
        {
            const auto start = nowMs();
            auto editor = openEditor (live);

            if (! runUntil (live, [&editor] { return editor->getFramesRendered() >= 1; }))
            {
                state.SkipWithError ("no frame was rendered");
                return;
            }

            totalMs += nowMs() - start;
        }

        state.counters["first_frame_ms"] = totalMs / static_cast<double> (state.iterations());
    }

    void BM_EditorFrameTime (benchmark::State& state)
    {
        ignoreXErrors();
        LiveProcessor live;
        auto editor = openEditor (live);

        if (! runUntil (live, [&editor] { return editor->getFramesRendered() >= 10; }))
        {
            state.SkipWithError ("no frames were rendered");
            return;
        }

        std::vector<double> frameMs;

        for (auto _ : state)
        {
            // A thread of its own watches the frame counter, so the times do not depend on how
            // often the message loop comes round.
            std::vector<double> completions;
            completions.reserve (measuredFrames + 1);
            std::atomic<bool> finished { false };

            std::thread watcher ([&]
            {
                auto seen = editor->getFramesRendered();

                while (completions.size() <= static_cast<size_t> (measuredFrames))
                {
                    const auto frames = editor->getFramesRendered();

                    if (frames != seen)
                    {
                        completions.push_back (nowMs());
                        seen = frames;
                    }
                    else
                    {
                        std::this_thread::sleep_for (watchInterval);
                    }
                }

                finished = true;
            });

            runUntil (live, [&finished] { return finished.load(); });
            watcher.join();

            for (size_t i = 1; i < completions.size(); ++i)
                frameMs.push_back (completions[i] - completions[i - 1]);
        }

        editor.reset();

        if (frameMs.empty())
            return;

        auto sorted = frameMs;
        std::sort (sorted.begin(), sorted.end());
        const auto sum = std::accumulate (sorted.begin(), sorted.end(), 0.0);
        const auto p99Index = std::min (sorted.size() - 1, static_cast<size_t> (percentile * static_cast<double> (sorted.size())));

        state.counters["mean_frame_ms"] = sum / static_cast<double> (sorted.size());
        state.counters["p99_frame_ms"] = sorted[p99Index];
    }
}

BENCHMARK (BM_EditorFirstFrame)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_EditorFrameTime)->Unit (benchmark::kMillisecond)->Iterations (1);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
