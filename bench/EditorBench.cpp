// What the full editor costs, at 860 x 638, with its static layer painted in every frame
// (caching:0) and copied from its cache (caching:1), side by side in one run: the time from
// createEditor to its first complete frame; how long a frame of a live signal takes from the
// change that asks for it to its end (mean, 99th percentile, worst); the CPU the rendering
// threads use per second of a live signal at the timer's pace; and the CPU the whole process
// uses with the editor open and nothing changing. Needs an X display and runs on whatever
// OpenGL the process gets (Mesa's software rasteriser under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1).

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
#include "ToneOverNoise.h"
#include "editor/QuellorAudioProcessorEditor.h"

#include <algorithm>
#include <chrono>
#include <numeric>
#include <thread>

#include <sys/resource.h>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    constexpr int numChannels = 2;
    constexpr int frameTimeoutMs = 20000;
    constexpr int measuredFrames = 120;
    constexpr int blocksPerTick = 2;
    constexpr double percentile = 0.99;
    constexpr double settleMs = 1000.0;
    constexpr double cpuWindowMs = 4000.0;
    constexpr double percent = 100.0;
    constexpr std::chrono::microseconds idleWait { 1000 };
    constexpr std::chrono::microseconds watchInterval { 100 };

    double nowMs()
    {
        return juce::Time::getMillisecondCounterHiRes();
    }

    double cpuMs (int who)
    {
        rusage usage {};
        getrusage (who, &usage);
        const auto ms = [] (const timeval& t) { return static_cast<double> (t.tv_sec) * 1000.0 + static_cast<double> (t.tv_usec) / 1000.0; };
        return ms (usage.ru_utime) + ms (usage.ru_stime);
    }

    /** CPU time of the whole process and of the calling (message and audio) thread. */
    struct CpuClock
    {
        double process = cpuMs (RUSAGE_SELF);
        double mainThread = cpuMs (RUSAGE_THREAD);
        double wall = nowMs();
    };

    bool cachingOf (const benchmark::State& state)
    {
        return state.range (0) != 0;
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
            signal.fill (block);
            processor.processBlock (block, midi);
        }

        QuellorAudioProcessor processor;
        juce::AudioBuffer<float> block { numChannels, blockSize };
        juce::MidiBuffer midi;
        ToneOverNoise signal;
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

    std::unique_ptr<QuellorAudioProcessorEditor> openEditor (LiveProcessor& live, bool caching)
    {
        std::unique_ptr<QuellorAudioProcessorEditor> editor (dynamic_cast<QuellorAudioProcessorEditor*> (live.processor.createEditor()));
        editor->setStaticLayerCaching (caching);
        editor->addToDesktop (0);
        editor->setVisible (true);
        return editor;
    }

    /** Keeps the message loop running without audio, as with the transport stopped; it sleeps
        until a message comes, so that the loop itself costs what a host's would. The editor's
        timer posts one 60 times a second. */
    void runIdleFor (double milliseconds)
    {
        const auto end = nowMs() + milliseconds;

        while (nowMs() < end)
            MessagePump::waitAndDispatchOne();
    }

    bool waitForFrameAfter (const QuellorAudioProcessorEditor& editor, int frames)
    {
        const auto deadline = nowMs() + frameTimeoutMs;

        while (editor.getFramesRendered() <= frames)
        {
            if (nowMs() > deadline)
                return false;

            std::this_thread::sleep_for (watchInterval);
        }

        return true;
    }

    void BM_EditorFirstFrame (benchmark::State& state)
    {
        ignoreXErrors();
        LiveProcessor live;
        auto totalMs = 0.0;

        for (auto _ : state)
        {
            const auto start = nowMs();
            auto editor = openEditor (live, cachingOf (state));

            if (! runUntil (live, [&editor] { return editor->getFramesRendered() >= 1; }))
            {
                state.SkipWithError ("no frame was rendered");
                return;
            }

            totalMs += nowMs() - start;
        }

        state.counters["first_frame_ms"] = totalMs / static_cast<double> (state.iterations());
    }

    /** Each frame is asked for by one tick of the editor's refresh after a tick's worth of
        audio, and timed from that tick to the frame's end. */
    void BM_EditorFrameTime (benchmark::State& state)
    {
        ignoreXErrors();
        LiveProcessor live;
        auto editor = openEditor (live, cachingOf (state));

        if (! runUntil (live, [&editor] { return editor->getFramesRendered() >= 1; }))
        {
            state.SkipWithError ("no frames were rendered");
            return;
        }

        editor->stopTimer();
        std::vector<double> frameMs;
        const CpuClock before;

        for (auto _ : state)
        {
            for (int frame = 0; frame < measuredFrames; ++frame)
            {
                for (int block = 0; block < blocksPerTick; ++block)
                    live.processOneBlock();

                const auto frames = editor->getFramesRendered();
                const auto start = nowMs();
                editor->timerCallback();

                if (! waitForFrameAfter (*editor, frames))
                {
                    state.SkipWithError ("a frame never came");
                    return;
                }

                frameMs.push_back (nowMs() - start);
            }
        }

        const CpuClock after;
        editor.reset();

        // Wall times stretch when other work shares the cores; the CPU the rendering threads
        // spend per frame does not.
        const auto renderCpu = (after.process - before.process) - (after.mainThread - before.mainThread);
        state.counters["render_cpu_ms_per_frame"] = renderCpu / static_cast<double> (frameMs.size());

        auto sorted = frameMs;
        std::sort (sorted.begin(), sorted.end());
        const auto sum = std::accumulate (sorted.begin(), sorted.end(), 0.0);
        const auto p99Index = std::min (sorted.size() - 1, static_cast<size_t> (percentile * static_cast<double> (sorted.size())));

        state.counters["mean_frame_ms"] = sum / static_cast<double> (sorted.size());
        state.counters["p99_frame_ms"] = sorted[p99Index];
        state.counters["worst_frame_ms"] = sorted.back();
    }

    /** A live signal at the pace of real time with the editor's own timer: how much of a core
        every thread but the message and audio one (the GL thread and the driver's) takes. */
    void BM_EditorLiveCpu (benchmark::State& state)
    {
        ignoreXErrors();
        LiveProcessor live;
        auto editor = openEditor (live, cachingOf (state));

        if (! runUntil (live, [&editor] { return editor->getFramesRendered() >= 1; }))
        {
            state.SkipWithError ("no frames were rendered");
            return;
        }

        for (auto _ : state)
        {
            const auto settled = nowMs() + settleMs;
            runUntil (live, [settled] { return nowMs() > settled; });

            const CpuClock before;
            const auto framesBefore = editor->getFramesRendered();
            const auto end = nowMs() + cpuWindowMs;
            runUntil (live, [end] { return nowMs() > end; });
            const CpuClock after;

            const auto wall = after.wall - before.wall;
            const auto renderCpu = (after.process - before.process) - (after.mainThread - before.mainThread);
            state.counters["render_cpu_pct"] = percent * renderCpu / wall;
            state.counters["frames_per_s"] = 1000.0 * (editor->getFramesRendered() - framesBefore) / wall;
        }
    }

    /** The editor open with the transport stopped and the pointer away: what the whole process
        costs while nothing on screen changes. */
    void BM_EditorIdleCpu (benchmark::State& state)
    {
        ignoreXErrors();
        LiveProcessor live;
        auto editor = openEditor (live, cachingOf (state));

        if (! runUntil (live, [&editor] { return editor->getFramesRendered() >= 1; }))
        {
            state.SkipWithError ("no frames were rendered");
            return;
        }

        for (auto _ : state)
        {
            // The meter histories scroll until every slot holds the resting level.
            runIdleFor (settleMs + 1000.0 * QuellorAudioProcessorEditor::historyLength / 60.0);

            const CpuClock before;
            const auto framesBefore = editor->getFramesRendered();
            runIdleFor (cpuWindowMs);
            const CpuClock after;

            const auto wall = after.wall - before.wall;
            state.counters["process_cpu_pct"] = percent * (after.process - before.process) / wall;
            state.counters["frames_per_s"] = 1000.0 * (editor->getFramesRendered() - framesBefore) / wall;
        }
    }
}

BENCHMARK (BM_EditorFirstFrame)->ArgName ("caching")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (BM_EditorFrameTime)->ArgName ("caching")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_EditorLiveCpu)->ArgName ("caching")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (1);
BENCHMARK (BM_EditorIdleCpu)->ArgName ("caching")->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond)->Iterations (1);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
