// The editor as a DAW opens it: the built bundle hosted through JUCE's VST3 support, its
// editor on the Xvfb desktop, a steady signal running through the processor, and the
// screen read back from the X server. The frames are written as PNG files for a person to
// look at, and checked at pixels whose colours the design fixes.

#include <gtest/gtest.h>

#include "BuildPaths.h"
#include "EditorWindow.h"
#include "PluginHost.h"

#include <functional>
#include <random>

namespace
{
    constexpr double playRate = 48000.0;
    constexpr int playBlockSize = 480;
    constexpr int playChannels = 2;

    // A 1 kHz tone at -20 dBFS over white noise about 40 dB below it.
    constexpr double toneAmplitude = 0.1;
    constexpr double toneHz = 1000.0;
    constexpr double noiseAmplitude = 0.0017;

    /** Feeds the plug-in a steady signal in blocks, at about the pace of real time, while the
        message loop runs so that the editor refreshes and draws. */
    class SteadySignal
    {
    public:
        explicit SteadySignal (juce::AudioPluginInstance& p) : plugin (p) {}

        void run (int milliseconds)
        {
            const auto blockMs = static_cast<int> (1000.0 * playBlockSize / playRate);

            for (int elapsed = 0; elapsed < milliseconds; elapsed += blockMs)
            {
                juce::AudioBuffer<float> block (playChannels, playBlockSize);

                for (int i = 0; i < playBlockSize; ++i)
                {
                    const auto t = static_cast<double> (position++) / playRate;
                    const auto value = toneAmplitude * std::sin (juce::MathConstants<double>::twoPi * toneHz * t) + noise (random);

                    for (int c = 0; c < playChannels; ++c)
                        block.setSample (c, i, static_cast<float> (value));
                }

                PluginHost::process (plugin, block, playBlockSize);
                EditorWindow::pump (blockMs);
            }
        }

    private:
        juce::AudioPluginInstance& plugin;
        std::mt19937 random { 7 };
        std::uniform_real_distribution<double> noise { -noiseAmplitude * std::sqrt (3.0), noiseAmplitude* std::sqrt (3.0) };
        juce::int64 position = 0;
    };

    int distance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    /** The pixel within a few units of p that comes nearest to the colour, and how near. */
    int nearestAround (const juce::Image& image, juce::Point<int> p, juce::Colour colour, int radius)
    {
        auto best = 255;

        for (int y = p.y - radius; y <= p.y + radius; ++y)
            for (int x = p.x - radius; x <= p.x + radius; ++x)
                best = juce::jmin (best, distance (image.getPixelAt (x, y), colour));

        return best;
    }

    juce::Point<int> nodeCentre (int node)
    {
        // Every node at its default of -60 dB, node 8 at 857.8 Hz on the 100 Hz .. 10 kHz axis.
        const auto t = std::log10 (std::array<double, 16> { 100.0, 135.9, 184.7, 251.2, 341.5, 464.2, 631.0, 857.8, 1166.0,
                                                            1584.9, 2154.4, 2928.6, 3981.1, 5409.9, 7353.2, 10000.0 }[static_cast<size_t> (node)]
                                   / 100.0)
                     / 2.0;
        return { juce::roundToInt (50.0 + 524.0 * t), juce::roundToInt (584.0 - 180.0 * 20.0 / 80.0) };
    }

    /** Keeps the signal running until a capture of the editor satisfies shows, or about 20 s have
        passed; returns the last capture. Frames take a while on a software rasteriser under load. */
    juce::Image captureOnceShown (SteadySignal& signal, const juce::Component& editor,
                                  const std::function<bool (const juce::Image&)>& shows)
    {
        constexpr int stepMs = 250;
        constexpr int attempts = 80;
        juce::Image image;

        for (int attempt = 0; attempt < attempts; ++attempt)
        {
            signal.run (stepMs);
            image = EditorWindow::capture (editor);

            if (image.isValid() && shows (image))
                break;
        }

        return image;
    }

    juce::File outputFile (const juce::String& name)
    {
        return juce::File (BuildPaths::testOutput()).getChildFile ("editor").getChildFile (name + ".png");
    }

    // Colours fixed by the design, and where to find them on the 860 x 638 canvas.
    const juce::Colour paper { 0xfff1f0ec };
    const juce::Colour knobValueArc { 0xff1d4ed8 };
    const juce::Colour amber { 0xfff59e0b };
    const juce::Colour screenFace { 0xff141922 };

    // The threshold knob at its default of -40 dB points straight up; its value arc passes the
    // knob's left side at radius 26 (5 units wide).
    const juce::Point<int> thresholdArcLeft { 668 - 27, 158 };
    const juce::Point<int> emptyChrome { 620, 100 };
    const juce::Point<int> gateDisplayFace { 150, 180 };

    // Inside the switch body, below its label and clear of the thumb in either state, 22 of its 26 units down.
    const juce::Point<int> switchBody { 790, 370 };
    const juce::Colour switchOnAt22 = juce::Colour (0xff4f8ff7).interpolatedWith (juce::Colour (0xff1d4ed8), 22.5f / 26.0f);
    const juce::Colour switchOffAt22 = juce::Colour (0xffdeddd8).interpolatedWith (juce::Colour (0xfff0efeb), 22.5f / 26.0f);
}

TEST (HostedEditor, OpensAt860By638AndShowsTheSignalWithDenoisingOnThenOff)
{
    auto plugin = PluginHost::loadBuilt (playRate, playBlockSize);
    ASSERT_TRUE (PluginHost::prepare (*plugin, playChannels, playRate, playBlockSize));
    ASSERT_TRUE (plugin->hasEditor());

    auto editor = EditorWindow::open (*plugin);
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 860);
    EXPECT_EQ (editor->getHeight(), 638);

    // The displays fill over a second or two of signal; the switch tells that frames have arrived.
    SteadySignal signal (*plugin);
    signal.run (2000);

    const auto on = captureOnceShown (signal, *editor, [] (const juce::Image& image) {
        return distance (image.getPixelAt (switchBody.x, switchBody.y), switchOnAt22) <= 16;
    });
    EditorWindow::keepOpenGLDriverLoaded();
    ASSERT_TRUE (on.isValid());
    ASSERT_EQ (on.getWidth(), 860);
    EXPECT_TRUE (EditorWindow::writePng (on, outputFile ("HostedEditorDenoiseOn")));

    EXPECT_LE (distance (on.getPixelAt (emptyChrome.x, emptyChrome.y), paper), 16) << "brushed-metal background";
    EXPECT_LE (distance (on.getPixelAt (thresholdArcLeft.x, thresholdArcLeft.y), knobValueArc), 24) << "threshold knob's value arc";
    EXPECT_LE (distance (on.getPixelAt (switchBody.x, switchBody.y), switchOnAt22), 16) << "switch body, on";
    EXPECT_LE (nearestAround (on, nodeCentre (7), amber, 5), 24) << "amber ring of node 8";
    EXPECT_LE (distance (on.getPixelAt (gateDisplayFace.x, gateDisplayFace.y), screenFace), 24) << "dark face of the gate display";

    auto* denoise = PluginHost::findParameter (*plugin, "denoiseEnabled");
    ASSERT_NE (denoise, nullptr);
    PluginHost::setPlainValue (*denoise, 0.0f);

    const auto off = captureOnceShown (signal, *editor, [] (const juce::Image& image) {
        return distance (image.getPixelAt (switchBody.x, switchBody.y), switchOffAt22) <= 16;
    });
    ASSERT_TRUE (off.isValid());
    EXPECT_TRUE (EditorWindow::writePng (off, outputFile ("HostedEditorDenoiseOff")));

    EXPECT_LE (distance (off.getPixelAt (switchBody.x, switchBody.y), switchOffAt22), 16) << "switch body, off";

    // The node is still drawn, but under the 82 % overlay of 0xff080b10 it is dark.
    const auto dimmedAmber = amber.interpolatedWith (juce::Colour (0xff080b10), 0.82f);
    EXPECT_GT (nearestAround (off, nodeCentre (7), amber, 5), 100) << "the overlay dims the node";
    EXPECT_LE (nearestAround (off, nodeCentre (7), dimmedAmber, 5), 24) << "dimmed amber node";
    EXPECT_LE (distance (off.getPixelAt (thresholdArcLeft.x, thresholdArcLeft.y), knobValueArc), 24) << "knobs stay as they were";

    editor.reset();
}
