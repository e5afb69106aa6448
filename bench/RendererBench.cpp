// What the editor pays for its renderer: building the glyph atlas when it opens,
// and one full-canvas frame of a typical mix of shapes and text. The frame needs
// an X display and runs on whatever OpenGL the process gets (Mesa's software
// rasteriser under xvfb-run with LIBGL_ALWAYS_SOFTWARE=1).

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <benchmark/benchmark.h>

#include "MessagePump.h"
#include "renderer/GLUi.h"

#include <chrono>
#include <cmath>
#include <mutex>

namespace
{
    // Limit for one wait, used both for the renderer's start-up and for a single frame.
    constexpr int frameTimeoutMs = 20000;
    constexpr int historyPoints = 240;
    constexpr int spectrumPoints = 256;
    constexpr int curveNodes = 16;

    // The same list is built by atlasBuild and handed to FrameRig's renderer, so a change here
    // alters the input of both benchmarks.
    juce::StringArray editorTexts()
    {
        juce::StringArray texts { "Tarvelo", "GATE", "SPECTRAL DENOISE" };

        // These literals hold UTF-8 Chinese text, which juce::String's plain const char*
        // constructor does not decode, hence fromUTF8.
        for (const auto* label : { "门限后", "门限前", "阈值", "阈值", "比例", "启动", "释放", "衰减上限", "启用降噪", "衰减量",
                                   "Tarvelo 1.0 - spectral denoiser and noise gate", "实时频谱", "降噪阈值(可拖拽)",
                                   "衰减量", "降噪后输出", "降噪已关闭", "打开右上角开关后生效", "延迟 " })
            texts.add (juce::String::fromUTF8 (label));

        return texts;
    }

    // Blocks the caller until done returns true or the time limit passes; timeOneFrame reads a
    // false result as a timeout.
    bool pumpMessagesUntil (const std::function<bool()>& done)
    {
        return MessagePump::runUntil (done, frameTimeoutMs);
    }

    /** Roughly what the editor draws every frame: chrome, five knobs, two plots with
        filled traces and curves, and some thirty labels and values. */
    void drawTypicalScene (GLUi& g, float phase)
    {
        // Colours are 0xAARRGGBB: these six are opaque, while a value such as 0x331c1a15 further
        // down is ink at alpha 0x33, or 51 / 255 = 20 %.
        const juce::Colour ink { 0xff1c1a15 };
        const juce::Colour muted { 0xff6b6a66 };
        const juce::Colour blue { 0xff2563eb };
        const juce::Colour cyan { 0xff22d3ee };
        const juce::Colour amber { 0xfff59e0b };
        const juce::Colour screen { 0xff0b0f16 };

        // The scene is laid out for 860 by 638, the size FrameRig gives its window; the two have
        // to change together for the frame to stay a full canvas.
        g.fillBrushedMetal ({ 0, 0, 860, 638 }, juce::Colour (0xffe9e7e2), juce::Colour (0xff9a978f), 0.6f);
        g.fillRoundedRectGradient ({ 0, 0, 860, 40 }, 0, juce::Colour (0xfff6f5f2), juce::Colour (0xffdcdad4), true);
        g.drawText ("Tarvelo", { 20, 8, 120, 24 }, juce::Justification::centredLeft, 17, ink, true);
        g.drawText (juce::String::fromUTF8 ("延迟 2.7 ms"), { 772, 13, 72, 22 }, juce::Justification::centred, 10, ink, false);
        g.drawText ("48.0 kHz", { 690, 13, 72, 22 }, juce::Justification::centred, 10, ink, false);

        // Two columns and two rows with gaps of 12: 16 + 592 = 608, then 620 + 224 = 844, which
        // leaves a margin of 16 on the right as on the left.
        for (const auto& panel : { juce::Rectangle<float> { 16, 52, 592, 290 }, juce::Rectangle<float> { 620, 52, 224, 290 },
                                   juce::Rectangle<float> { 16, 354, 592, 268 }, juce::Rectangle<float> { 620, 354, 224, 268 } })
        {
            g.drawShadow (panel, 12, juce::Colour (0x331c1a15), 8, { 0, 3 });
            g.fillBevelledRect (panel, 12, juce::Colour (0xfff4f3ef), juce::Colour (0xffc9c8c3), 0.5f, 0.04f);
        }

        const juce::Rectangle<float> gatePlot { 32, 76, 560, 240 };
        const juce::Rectangle<float> spectrumPlot { 32, 374, 560, 226 };

        for (const auto& plot : { gatePlot, spectrumPlot })
        {
            g.fillRoundedRect (plot, 10, screen);
            g.strokeRoundedRect (plot, 10, 1, juce::Colour (0x33ffffff));
        }

        // Clips are pushed and popped in pairs; one left pushed here would still apply to the
        // spectrum and the knobs.
        g.pushClip (gatePlot);
        std::vector<juce::Point<float>> before, after;

        // Dividing by historyPoints - 1 puts the first point on the plot's left edge (32) and the
        // last exactly on its right edge (592).
        for (int i = 0; i < historyPoints; ++i)
        {
            const auto x = gatePlot.getX() + gatePlot.getWidth() * static_cast<float> (i) / (historyPoints - 1);
            // The level swings between 0.1 and 0.9, and phase shifts the wave so that successive
            // frames differ. Y grows downwards, so level 0.5 lands at 316 - 0.5 * 240 = 196.
            const auto level = 0.5f + 0.4f * std::sin (0.07f * static_cast<float> (i) + phase);
            before.push_back ({ x, gatePlot.getBottom() - level * gatePlot.getHeight() });
            // At the wave's lowest, 0.1 - 0.2 would be negative and put the point below the plot,
            // so it is held at the bottom edge.
            after.push_back ({ x, gatePlot.getBottom() - juce::jmax (0.0f, level - 0.2f) * gatePlot.getHeight() });
        }

        // Each fill goes down before its outline, which keeps the line visible on top.
        g.fillUnderCurve (before, gatePlot.getBottom(), juce::Colour (0x29c0c7d1), juce::Colour (0x05c0c7d1));
        g.drawPolyline (before, 1.1f, juce::Colour (0x52c0c7d1));
        g.fillUnderCurve (after, gatePlot.getBottom(), blue.withAlpha (0.55f), blue.withAlpha (0.04f));
        g.drawPolyline (after, 1.6f, cyan.withAlpha (0.95f));
        g.drawDashedLine ({ 300, gatePlot.getY() }, { 300, gatePlot.getBottom() }, 4, 4, 1.2f, amber.withAlpha (0.8f));
        g.drawText (juce::String::fromUTF8 ("阈值"), { 276, 318, 48, 10 }, juce::Justification::centred, 9, amber, false);
        g.popClip();

        g.pushClip (spectrumPlot);
        std::vector<juce::Point<float>> spectrum, curve;

        for (int i = 0; i < spectrumPoints; ++i)
        {
            const auto x = spectrumPlot.getX() + spectrumPlot.getWidth() * static_cast<float> (i) / (spectrumPoints - 1);
            // The ripple's swing decays from 0.3 to about 0.11 at the last point (exp (-1.02) =
            // 0.36), so the level stays between 0.15 and 0.75 and needs no clamp.
            const auto level = 0.45f + 0.3f * std::sin (0.21f * static_cast<float> (i) + 2.0f * phase) * std::exp (-0.004f * static_cast<float> (i));
            spectrum.push_back ({ x, spectrumPlot.getBottom() - level * spectrumPlot.getHeight() });
        }

        // Sixteen nodes 35 apart span 525 of the plot's 560, so the last one, at x = 557, is still
        // inside the clip.
        for (int i = 0; i < curveNodes; ++i)
            curve.push_back ({ spectrumPlot.getX() + 35.0f * static_cast<float> (i), spectrumPlot.getCentreY() + 20.0f * std::sin (0.5f * static_cast<float> (i)) });

        g.fillUnderCurve (spectrum, spectrumPlot.getBottom(), blue.withAlpha (0.6f), blue.withAlpha (0.05f));
        g.drawPolyline (spectrum, 1.4f, cyan);
        // The lower edge is given one point for each curve node, at the height of the plot's
        // bottom.
        g.fillBetween (curve, std::vector<juce::Point<float>> (curve.size(), { 0, spectrumPlot.getBottom() }), juce::Colour (0x22f43f5e));
        g.drawPolyline (curve, 2.0f, amber);

        for (const auto& node : curve)
        {
            g.fillCircle (node, 4, screen);
            // An 8 by 8 square with corner radius 4 is a circle, so this outlines the node just
            // filled.
            g.strokeRoundedRect ({ node.x - 4, node.y - 4, 8, 8 }, 4, 1.2f, amber);
        }

        // Shifting doubles the frequency at each step: 100, 200, 400 and so on up to 12800 Hz.
        for (int i = 0; i < 8; ++i)
            g.drawText (juce::String (100 * (1 << i)) + " Hz", { spectrumPlot.getX() + 70.0f * static_cast<float> (i), spectrumPlot.getBottom() - 14, 60, 12 },
                        juce::Justification::centredLeft, 9, muted, false);

        g.popClip();

        // Centres and names are matched by index and the loop runs over the centres, so a knob
        // added here needs a name as well.
        const juce::Point<float> knobs[] { { 668, 158 }, { 776, 158 }, { 668, 266 }, { 776, 266 }, { 722, 432 } };
        const char* names[] { "阈值", "比例", "启动", "释放", "衰减上限" };

        for (size_t i = 0; i < std::size (knobs); ++i)
        {
            // The value lies in 0 to 1 and is printed as -60 to 0 dB: 0.5 reads as -30.0 dB.
            const auto value = 0.5f + 0.5f * std::sin (phase + static_cast<float> (i));
            g.drawKnobBackdrop (knobs[i], 30);
            g.drawKnob (knobs[i], 30, value);
            g.drawText (juce::String::fromUTF8 (names[i]), { knobs[i].x - 40, knobs[i].y - 58, 80, 14 },
                        juce::Justification::centred, 11, ink, true);
            g.drawText (juce::String (value * 60.0f - 60.0f, 1) + " dB", { knobs[i].x - 40, knobs[i].y + 38, 80, 14 },
                        juce::Justification::centred, 10, muted, false);
        }

        g.fillRoundedRectGradient ({ 700, 348, 60, 26 }, 13, juce::Colour (0xff6aa6ff), blue, true);
        g.fillRadialGradientCircle ({ 747, 361 }, 11, juce::Colours::white, juce::Colour (0xffdddddd));
        g.drawText (juce::String::fromUTF8 ("启用降噪 ON"), { 712, 348, 90, 26 }, juce::Justification::centredLeft, 11, juce::Colours::white, true);
        g.drawText ("Tarvelo 1.0 - spectral denoiser and noise gate", { 16, 622, 828, 14 }, juce::Justification::centred, 9, muted, false);
    }

    /** A top-level window with an attached renderer that times the scene on the GL thread. */
    class FrameRig
    {
    public:
        FrameRig()
        {
            // A host owns X error handling; without a handler a bare Xvfb's missing
            // window-manager properties would end the process.
            juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });

            // Texts and callback are set before attachTo, because from then on the GL thread may
            // render and needs both.
            ui.setGlyphTexts (editorTexts());
            ui.onRender = [this] (GLUi& g) { renderFrame (g); };
            window.setSize (860, 638);
            window.addToDesktop (0);
            window.setVisible (true);
            ui.attachTo (window);
            // The result of the wait is not kept; a caller finds out through isReady() whether
            // frames can be timed.
            pumpMessagesUntil ([this] { return ui.hasStarted(); });
        }

        ~FrameRig()
        {
            // Detaching comes first, while window and lock still exist. Members are destroyed in
            // reverse order, so ui would otherwise outlive the state that renderFrame uses.
            ui.detach();
            window.removeFromDesktop();
        }

        bool isReady() const { return ui.isReady(); }

        /** Seconds the GL thread spent on one frame, from its set-up until the driver finished it; negative on timeout. */
        double timeOneFrame (float phase)
        {
            {
                // Hands one request to the GL thread. Resetting frameSeconds keeps an earlier
                // frame's time from being returned for this one.
                const std::lock_guard<std::mutex> guard (lock);
                pendingPhase = phase;
                framePending = true;
                frameSeconds = -1.0;
            }

            // Called with the lock released, since renderFrame takes the same mutex.
            ui.triggerRepaint();

            // The check takes the lock briefly each time it runs, and renderFrame does not hold it
            // while drawing, so waiting does not stall the frame being timed.
            const auto finished = pumpMessagesUntil ([this] {
                const std::lock_guard<std::mutex> guard (lock);
                return ! framePending;
            });

            const std::lock_guard<std::mutex> guard (lock);
            return finished ? frameSeconds : -1.0;
        }

    private:
        void renderFrame (GLUi& g)
        {
            float phase = 0;

            {
                const std::lock_guard<std::mutex> guard (lock);

                // A repaint that nobody asked to time, such as one from the window being shown,
                // just begins a frame and leaves the request state alone.
                if (! framePending)
                {
                    g.beginFrame();
                    return;
                }

                phase = pendingPhase;
            }

            // The clock starts after the lock is released, so waiting for the mutex is not
            // counted.
            const auto start = std::chrono::steady_clock::now();
            g.beginFrame();
            drawTypicalScene (g, phase);
            // Text has to be flushed before glFinish to be part of the measurement. glFinish
            // blocks until the GL commands are complete; without it the time would cover little
            // more than issuing them.
            g.flushText();
            juce::gl::glFinish();
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

            // Time and flag change under one lock, so a waiter that sees framePending cleared also
            // sees this frame's time.
            const std::lock_guard<std::mutex> guard (lock);
            frameSeconds = elapsed.count();
            framePending = false;
        }

        GLUi ui;
        juce::Component window;
        // Guards the three fields below, which the message thread and the GL thread share.
        std::mutex lock;
        bool framePending = false;
        float pendingPhase = 0;
        double frameSeconds = -1.0;
    };

    void atlasBuild (benchmark::State& state)
    {
        const auto texts = editorTexts();

        for (auto _ : state)
        {
            // A new atlas for each iteration makes every build start from nothing; its
            // construction and destruction are part of the time.
            GlyphAtlas atlas;
            atlas.build (texts);
            benchmark::DoNotOptimize (atlas.image);
        }
    }

    void fullCanvasFrame (benchmark::State& state)
    {
        // Checked before FrameRig is made, since that opens a window. SkipWithError does not leave
        // the function, so a return follows each use.
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            state.SkipWithError ("No X display: run under xvfb-run");
            return;
        }

        // Created outside the loop, so opening the window and starting the renderer stay out of
        // the results.
        FrameRig rig;

        if (! rig.isReady())
        {
            state.SkipWithError ("The renderer did not become ready");
            return;
        }

        auto phase = 0.0f;

        for (auto _ : state)
        {
            const auto seconds = rig.timeOneFrame (phase);

            if (seconds < 0.0)
            {
                state.SkipWithError ("A frame timed out");
                return;
            }

            // Reports the GL thread's own measurement, as UseManualTime requires; the message
            // loop's delay before the frame is left out.
            state.SetIterationTime (seconds);
            phase += 0.1f;
        }
    }
}

BENCHMARK (atlasBuild)->Unit (benchmark::kMillisecond);
BENCHMARK (fullCanvasFrame)->Unit (benchmark::kMillisecond)->UseManualTime();

int main (int argc, char** argv)
{
    // Must outlive the benchmarks, which use JUCE's message loop and windows; this is why main is
    // written out instead of using BENCHMARK_MAIN.
    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&argc, argv);

    // Initialize has removed the options it knows from argv, so whatever is left is a mistake and
    // ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
