// The editor on a real window under Xvfb: frames from the working renderer, the software
// notice when the renderer's programs cannot be linked, and frames drawn only on change
// (which the pointer's hover counts as, so these run alone on the display).

#include <gtest/gtest.h>

#include "GLTestHarness.h"
#include "editor/QuellorAudioProcessorEditor.h"

namespace
{
    constexpr int startTimeoutMs = 20000;
    constexpr int idleMs = 500;
    constexpr int watchMs = 1000;
    constexpr int slowFrameMs = 2000;
    const juce::Point<float> thresholdKnobCentre { 668.0f, 158.0f };
    const juce::Colour untouched { 0xffff00ff };
    const juce::Colour noticeBackground { 0xff1b1a17 };
    const juce::Colour noticeCard { 0xfff2f1ee };
    const juce::Rectangle<int> titleArea { 120, 199, 620, 70 };

    // Both stages compile, but the fragment stage calls a function nobody defines, so only the link
    // fails. (A stage that does not compile is left out of the program, and Mesa links what remains.)
    constexpr const char* vertexShader = "attribute vec2 aPos; void main() { gl_Position = vec4 (aPos, 0.0, 1.0); }";
    constexpr const char* unlinkableFragmentShader = "vec4 undefinedColour(); void main() { gl_FragColor = undefinedColour(); }";

    juce::Image paintedBy (QuellorAudioProcessorEditor& editor)
    {
        juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (untouched);
        editor.paint (g);
        return image;
    }

    int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
    {
        auto count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (colourDistance (image.getPixelAt (x, y), colour) <= tolerance)
                    ++count;

        return count;
    }

    bool paintedNothing (QuellorAudioProcessorEditor& editor)
    {
        const auto image = paintedBy (editor);
        return countNear (image, image.getBounds(), untouched, 0) == image.getWidth() * image.getHeight();
    }

    /** Runs the message loop, and with it the editor's timer, until a stretch passes without a frame. */
    void waitUntilQuiet (const QuellorAudioProcessorEditor& editor, int stretchMs = idleMs)
    {
        auto frames = -1;

        while (frames != editor.getFramesRendered())
        {
            frames = editor.getFramesRendered();
            GLTestHarness::waitFor ([] { return false; }, stretchMs);
        }
    }

    class EditorOnScreen : public ::testing::Test
    {
    protected:

        void SetUp() override
        {
            ASSERT_TRUE (GLTestHarness::hasDisplay()) << "No X display: the suite must run under xvfb-run";
            GLTestHarness::ignoreXErrors();
        }

        void show (QuellorAudioProcessorEditor& editor)
        {
            editor.addToDesktop (0);
            editor.setVisible (true);
        }

        QuellorAudioProcessor processor;
    };
}

TEST_F (EditorOnScreen, OpensAt860By638AndRendersFramesWhilePaintDrawsNothing)
{
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditorIfNeeded());
    auto* editor = dynamic_cast<QuellorAudioProcessorEditor*> (created.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (editor->getWidth(), 860);
    EXPECT_EQ (editor->getHeight(), 638);
    EXPECT_TRUE (editor->isResizable()) << "the host may scale it, from 860 x 638";

    EXPECT_TRUE (paintedNothing (*editor)) << "paint drew before the renderer started";

    show (*editor);
    EXPECT_TRUE (GLTestHarness::waitFor ([editor] { return editor->getFramesRendered() >= 1; }, startTimeoutMs));
    GLTestHarness::keepOpenGLDriverLoaded();
    EXPECT_TRUE (paintedNothing (*editor)) << "paint drew although the renderer works";
}

TEST_F (EditorOnScreen, ShowsTheSoftwareNoticeWhenTheShadersDoNotLink)
{
    const GLUi::ProgramSources broken { vertexShader, unlinkableFragmentShader, vertexShader, unlinkableFragmentShader };
    QuellorAudioProcessorEditor editor (processor, broken);
    show (editor);

    // The editor's own timer notices the failure on its next tick.
    const auto noticeShown = GLTestHarness::waitFor ([&editor] { return ! paintedNothing (editor); }, startTimeoutMs);
    GLTestHarness::keepOpenGLDriverLoaded();
    ASSERT_TRUE (noticeShown) << "paint never showed the notice";
    EXPECT_EQ (editor.getFramesRendered(), 0);

    const auto image = paintedBy (editor);
    GLTestHarness::writePng (image, "editor", "FailureNotice");

    EXPECT_LE (colourDistance (image.getPixelAt (4, 4), noticeBackground), 2);
    EXPECT_LE (colourDistance (image.getPixelAt (430, 340), noticeCard), 2);
    EXPECT_LE (colourDistance (image.getPixelAt (125, 220), noticeCard), 2);
    EXPECT_LE (colourDistance (image.getPixelAt (110, 319), noticeBackground), 2) << "the card is 620 wide, centred";

    // The bold title sits at the bottom of the card's top 70 pixels, in ink.
    EXPECT_GT (countNear (image, titleArea, juce::Colour (0xff23201a), 40), 150);
    EXPECT_EQ (countNear (image, titleArea.reduced (20, 0).withHeight (30), juce::Colour (0xff23201a), 40), 0);
}

TEST_F (EditorOnScreen, DrawsAFrameOnlyWhenSomethingItShowsChanges)
{
    // Xvfb's pointer rests over the editor, where the window would see it hover.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 1279.0f, 1023.0f });

    QuellorAudioProcessorEditor editor (processor);
    show (editor);
    ASSERT_TRUE (GLTestHarness::waitFor ([&editor] { return editor.getFramesRendered() >= 1; }, startTimeoutMs));
    GLTestHarness::keepOpenGLDriverLoaded();

    // Nothing plays, so the timer keeps copying the same resting levels.
    waitUntilQuiet (editor);
    const auto idle = editor.getFramesRendered();
    GLTestHarness::waitFor ([] { return false; }, watchMs);
    EXPECT_EQ (editor.getFramesRendered(), idle) << "frames were drawn while nothing changed";

    const std::function<void()> changes[] {
        [this] { auto* p = processor.parameters.getParameter ("threshold"); p->setValueNotifyingHost (p->convertTo0to1 (-20.0f)); },
        [&editor] { editor.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), thresholdKnobCentre, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                        &editor, &editor, juce::Time::getCurrentTime(), thresholdKnobCentre,
                                                        juce::Time::getCurrentTime(), 1, false)); },
        [this] {
            // One loud block through the processor, as the audio thread would play it, moves the meters.
            processor.prepareToPlay (48000.0, 512);
            juce::AudioBuffer<float> block (2, 512);
            juce::MidiBuffer midi;

            for (int c = 0; c < 2; ++c)
                juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.5f, 512);

            processor.processBlock (block, midi);
        },
    };

    for (const auto& change : changes)
    {
        waitUntilQuiet (editor);
        const auto before = editor.getFramesRendered();
        change();
        EXPECT_TRUE (GLTestHarness::waitFor ([&] { return editor.getFramesRendered() > before; }, startTimeoutMs))
            << "change " << (&change - changes) << " drew no frame";
    }
}

TEST_F (EditorOnScreen, ACaptureDrawsAFrameWhenItsCountdownMovesAndNoneWhileItStandsStill)
{
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 1279.0f, 1023.0f });

    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer midi;

    // Five seconds of silence bring the meters down to their floor, where they and the spectrum
    // stay while more silence plays, so that only the countdown can move.
    const auto play = [&] (int blocks) {
        for (int b = 0; b < blocks; ++b)
            processor.processBlock (silence, midi);
    };

    play (500);

    QuellorAudioProcessorEditor editor (processor);
    show (editor);
    ASSERT_TRUE (GLTestHarness::waitFor ([&editor] { return editor.getFramesRendered() >= 1; }, startTimeoutMs));
    GLTestHarness::keepOpenGLDriverLoaded();

    // The display first settles onto the silence, then shows the capture starting. A software
    // renderer on a busy machine may take longer than the usual quiet stretch over one frame.
    waitUntilQuiet (editor);
    ASSERT_TRUE (processor.getNoiseLearner().start (3.0, 12.0f));
    waitUntilQuiet (editor, slowFrameMs);

    // The capture runs, but no audio plays, so its time left stands still.
    const auto standing = editor.getFramesRendered();
    GLTestHarness::waitFor ([] { return false; }, watchMs);
    EXPECT_EQ (editor.getFramesRendered(), standing) << "frames were drawn while the countdown stood still";
    ASSERT_TRUE (processor.getNoiseLearner().isLearning());

    // A fifth of a second of silence takes two tenths off it.
    play (19);
    EXPECT_TRUE (GLTestHarness::waitFor ([&] { return editor.getFramesRendered() > standing; }, startTimeoutMs))
        << "the countdown moved but no frame was drawn";
}

TEST_F (EditorOnScreen, TabAndShiftTabMoveTheFocusRingOverTheControlsAsTheWindowReceivesThem)
{
    const juce::TemporaryFile settings (".settings");
    QuellorAudioProcessorEditor editor (processor, settings.getFile());
    show (editor);
    editor.toFront (true);
    ASSERT_TRUE (GLTestHarness::waitFor ([&editor] { return editor.getFramesRendered() >= 1; }, startTimeoutMs));
    GLTestHarness::keepOpenGLDriverLoaded();

    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    editor.getControlTarget (3).grabKeyboardFocus();
    ASSERT_EQ (editor.getShownFrame().focusedControl, 3);

    // From the release knob, Tab goes on to the switch, then to the range knob below it.
    const auto tab = [peer] (juce::ModifierKeys mods = {}) { peer->handleKeyPress (juce::KeyPress (juce::KeyPress::tabKey, mods, 0)); };
    tab();
    EXPECT_EQ (editor.getShownFrame().focusedControl, EditorControls::denoiseSwitch);
    tab();
    EXPECT_EQ (editor.getShownFrame().focusedControl, 4);
    tab();
    EXPECT_EQ (editor.getShownFrame().focusedControl, EditorControls::firstNode);
    tab (juce::ModifierKeys::shiftModifier);
    tab (juce::ModifierKeys::shiftModifier);
    EXPECT_EQ (editor.getShownFrame().focusedControl, EditorControls::denoiseSwitch);

    // An arrow reaches the focused control through the window: the switch goes off.
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::downKey));
    auto* enabled = processor.parameters.getParameter ("denoiseEnabled");
    EXPECT_FLOAT_EQ (enabled->getValue(), 0.0f);
}
