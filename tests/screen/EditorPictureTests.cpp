// The editor's frames as the X server shows them, in states that exercise every layer:
// a live spectrum with denoising on and off, a node being dragged with its tooltip up, the
// display's menu open while it learns the noise, and the canvas scaled on a larger surface.
// Each state is drawn with the static layers painted every frame and with them copied from
// their cache; the two must match.

#include <gtest/gtest.h>

#include "EditorWindow.h"
#include "GLTestHarness.h"
#include "MessagePump.h"
#include "ToneOverNoise.h"
#include "dsp/SpectralDenoiser.h"
#include "editor/QuellorAudioProcessorEditor.h"
#include "editor/EditorLayout.h"
#include "editor/SpectrumMenu.h"

#include <cmath>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    constexpr int numChannels = 2;
    constexpr int warmUpTicks = 40;
    constexpr int blocksPerTick = 2;

    constexpr int frameTimeoutMs = 20000;
    constexpr int settleMs = 40;
    constexpr int maxSettleRounds = 50;
    constexpr int quietMs = 300;

    // Rounding may differ between a blend onto the cached copy and onto freshly shaded pixels.
    constexpr int pixelTolerance = 2;

    constexpr float surfaceScale = 1.25f;
    constexpr int draggedNode = 6;
    constexpr float nodeDragUp = 40.0f;
    const juce::Point<float> thresholdKnob { 668.0f, 158.0f };
    const juce::Point<float> pointerParking { 1919.0f, 1439.0f };

    /** The processor fed the same tone over noise on every run, and the editor's refresh
        driven by hand, so that both halves of a comparison show exactly the same state. */
    class FrozenEditor
    {
    public:
        /** @param parent  a window to show the editor in, scaled by surfaceScale; null shows it on its own */
        explicit FrozenEditor (juce::Component* parent = nullptr)
        {
            processor.prepareToPlay (sampleRate, blockSize);
            editor = std::make_unique<QuellorAudioProcessorEditor> (processor, settings.getFile());
            editor->stopTimer();

            if (parent != nullptr)
            {
                editor->setTransform (juce::AffineTransform::scale (surfaceScale));
                parent->addAndMakeVisible (*editor);
                parent->addToDesktop (0);
                parent->setVisible (true);
            }
            else
            {
                editor->setTopLeftPosition (0, 0);
                editor->addToDesktop (0);
                editor->setVisible (true);
            }

            for (int tick = 0; tick < warmUpTicks; ++tick)
            {
                for (int b = 0; b < blocksPerTick; ++b)
                    processOneBlock();

                editor->timerCallback();
            }
        }

        ~FrozenEditor()
        {
            editor.reset();
        }

        /** Sets the parameter as a host would and lets one tick show it (the timer is stopped). */
        void setParameter (const juce::String& id, float realValue)
        {
            auto* p = processor.parameters.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (realValue));
            editor->timerCallback();
        }

        juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods = {}) const
        {
            return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                     juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                     juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                     juce::MouseInputSource::defaultTiltY, editor.get(), editor.get(), juce::Time::getCurrentTime(),
                     position, juce::Time::getCurrentTime(), 1, false };
        }

        /** What the screen shows of window once the renderer has drawn a frame with its static
            layer cached or not. Frames already asked for are let finish first, so that the one
            captured is known to have been drawn after the switch. */
        juce::Image capture (const juce::Component& window, bool cacheStaticLayer)
        {
            waitUntilQuiet();
            const auto framesBefore = editor->getFramesRendered();
            editor->setStaticLayerCaching (cacheStaticLayer);

            if (! GLTestHarness::waitFor ([&] { return editor->getFramesRendered() > framesBefore; }, frameTimeoutMs))
                return {};

            GLTestHarness::keepOpenGLDriverLoaded();

            // The count moves just before the buffers swap, so keep reading until two captures agree.
            auto image = EditorWindow::capture (window);

            for (int round = 0; round < maxSettleRounds; ++round)
            {
                MessagePump::runFor (settleMs);
                auto again = EditorWindow::capture (window);

                if (again.isValid() && image.isValid() && sameContents (image, again))
                    break;

                image = again;
            }

            return image;
        }

        juce::TemporaryFile settings { ".settings" };
        QuellorAudioProcessor processor;
        std::unique_ptr<QuellorAudioProcessorEditor> editor;

    private:
        void waitUntilQuiet()
        {
            auto frames = -1;

            while (frames != editor->getFramesRendered())
            {
                frames = editor->getFramesRendered();
                MessagePump::runFor (quietMs);
            }
        }

        static bool sameContents (const juce::Image& a, const juce::Image& b)
        {
            if (a.getBounds() != b.getBounds())
                return false;

            for (int y = 0; y < a.getHeight(); ++y)
                for (int x = 0; x < a.getWidth(); ++x)
                    if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                        return false;

            return true;
        }

        void processOneBlock()
        {
            signal.fill (block);
            processor.processBlock (block, midi);
        }

        juce::AudioBuffer<float> block { numChannels, blockSize };
        juce::MidiBuffer midi;
        ToneOverNoise signal;
    };

    class EditorPicture : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            ASSERT_TRUE (GLTestHarness::hasDisplay()) << "No X display: the suite must run under xvfb-run";
            GLTestHarness::ignoreXErrors();

            // Xvfb's pointer rests in the middle of the screen, over the editor, where it would
            // hover whatever lies beneath it.
            juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (pointerParking);
        }

        /** Captures the state with the static layer painted in the frame and copied from its cache,
            and expects every channel of every pixel to agree to within the tolerance. */
        static void expectSamePicture (FrozenEditor& frozen, const juce::Component& window, const juce::String& name)
        {
            const auto painted = frozen.capture (window, false);
            const auto cached = frozen.capture (window, true);
            ASSERT_TRUE (painted.isValid() && cached.isValid()) << name << ": no frame";
            GLTestHarness::writePng (painted, "editor-picture", name + "-painted");
            GLTestHarness::writePng (cached, "editor-picture", name + "-cached");
            ASSERT_EQ (painted.getBounds(), cached.getBounds());

            auto worst = 0;
            auto different = 0;
            juce::Point<int> worstAt;

            for (int y = 0; y < painted.getHeight(); ++y)
            {
                for (int x = 0; x < painted.getWidth(); ++x)
                {
                    const auto distance = colourDistance (painted.getPixelAt (x, y), cached.getPixelAt (x, y));
                    different += distance > pixelTolerance ? 1 : 0;

                    if (distance > worst)
                    {
                        worst = distance;
                        worstAt = { x, y };
                    }
                }
            }

            EXPECT_EQ (different, 0) << name << ": the worst pixel, at " << worstAt.toString() << ", is off by " << worst;
            EXPECT_EQ (frozen.editor->getTextsWithMissingGlyphs(), 0) << name << ": a text with characters the painters did not list";
        }
    };
}

TEST_F (EditorPicture, LiveSpectrumWithDenoisingOnAndAHoveredKnob)
{
    FrozenEditor frozen;
    frozen.editor->mouseMove (frozen.event (thresholdKnob));
    expectSamePicture (frozen, *frozen.editor, "DenoisingOn");
}

TEST_F (EditorPicture, LiveSpectrumWithDenoisingOff)
{
    FrozenEditor frozen;
    frozen.setParameter ("denoiseEnabled", 0.0f);
    expectSamePicture (frozen, *frozen.editor, "DenoisingOff");
}

TEST_F (EditorPicture, ADraggedNodeWithItsTooltip)
{
    FrozenEditor frozen;
    const auto node = frozen.editor->nodePosition (draggedNode);
    frozen.editor->mouseMove (frozen.event (node));
    frozen.editor->mouseDown (frozen.event (node));
    frozen.editor->mouseDrag (frozen.event (node.translated (0.0f, -nodeDragUp)));
    expectSamePicture (frozen, *frozen.editor, "DraggedNode");
    frozen.editor->mouseUp (frozen.event (node.translated (0.0f, -nodeDragUp)));
}

namespace
{
    /** Starts a capture from the display's menu and opens the menu again with the pointer on
        its stop item. */
    void openTheMenuWhileLearning (FrozenEditor& frozen)
    {
        const auto right = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
        const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        const juce::Point<float> menuAt { 260.0f, 430.0f };

        frozen.editor->mouseDown (frozen.event (menuAt, right));
        frozen.editor->mouseUp (frozen.event (menuAt, right));
        const auto learn = SpectrumMenu::itemArea (frozen.editor->getShownFrame().menuTopLeft, SpectrumMenu::learnWith12Db).getCentre();
        frozen.editor->mouseDown (frozen.event (learn, left));
        frozen.editor->mouseUp (frozen.event (learn, left));
        ASSERT_TRUE (frozen.processor.getNoiseLearner().isLearning());

        frozen.editor->mouseDown (frozen.event (menuAt, right));
        frozen.editor->mouseUp (frozen.event (menuAt, right));
        const auto stop = SpectrumMenu::itemArea (frozen.editor->getShownFrame().menuTopLeft, SpectrumMenu::stopLearning).getCentre();
        frozen.editor->mouseMove (frozen.event (stop));
    }
}

TEST_F (EditorPicture, TheSpectrumMenuOverADisplayThatIsLearning)
{
    FrozenEditor frozen;
    openTheMenuWhileLearning (frozen);
    expectSamePicture (frozen, *frozen.editor, "SpectrumMenu");
}

TEST_F (EditorPicture, AFocusedNodeAValueBeingTypedAndASwitchTooltip)
{
    FrozenEditor frozen;
    auto& editor = *frozen.editor;
    editor.toFront (true);

    // The X server gives the window the focus in its own time, slower on a busy machine: the
    // node asks for it until the editor shows it focused.
    auto& node = editor.getControlTarget (EditorControls::firstNode + 5);
    const auto nodeFocused = [&] {
        if (! node.hasKeyboardFocus (false))
            node.grabKeyboardFocus();

        return editor.getShownFrame().focusedControl == EditorControls::firstNode + 5;
    };
    ASSERT_TRUE (MessagePump::runUntil (nodeFocused, frameTimeoutMs));

    const auto value = QuellorAudioProcessorEditor::knobValueBox (1).getCentre();
    editor.mouseDown (frozen.event (value));
    editor.mouseUp (frozen.event (value));
    editor.keyPressed (juce::KeyPress (0, {}, '4'));
    editor.keyPressed (juce::KeyPress (0, {}, '.'));
    editor.keyPressed (juce::KeyPress (0, {}, '5'));
    editor.mouseMove (frozen.event (EditorLayout::denoiseSwitch.getCentre()));
    expectSamePicture (frozen, editor, "FocusEntryTooltip");
}

TEST_F (EditorPicture, ScaledBy150PercentAsAHostWouldResizeIt)
{
    FrozenEditor frozen;
    frozen.editor->setSize (1290, 957);
    frozen.editor->mouseMove (frozen.event (EditorLayout::knobCentres[2] * 1.5f));
    ASSERT_EQ (frozen.editor->getShownFrame().hoverKnob, 2);
    expectSamePicture (frozen, *frozen.editor, "At150Percent");
}

TEST_F (EditorPicture, InEnglishWithDenoisingOff)
{
    FrozenEditor frozen;
    frozen.editor->setLanguage (Language::english);
    frozen.setParameter ("denoiseEnabled", 0.0f);
    expectSamePicture (frozen, *frozen.editor, "EnglishDenoisingOff");
}

TEST_F (EditorPicture, InEnglishWithTheMenuOpenWhileLearning)
{
    FrozenEditor frozen;
    frozen.editor->setLanguage (Language::english);
    openTheMenuWhileLearning (frozen);
    expectSamePicture (frozen, *frozen.editor, "EnglishSpectrumMenu");
}

TEST_F (EditorPicture, TheCanvasScaledOnALargerSurface)
{
    juce::Component window;
    window.setSize (juce::roundToInt (860.0f * surfaceScale), juce::roundToInt (638.0f * surfaceScale));

    FrozenEditor frozen (&window);
    expectSamePicture (frozen, window, "Scaled");
    frozen.editor.reset();
    window.removeFromDesktop();
}
