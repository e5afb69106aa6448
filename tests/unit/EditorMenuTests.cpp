// The spectrum display's context menu on a real editor with synthesised mouse events: what it
// opens on, what each item commands the processor's noise learner to do, and the countdown the
// display shows while a capture runs.

#include "EditorTestSupport.h"

#include "editor/SpectrumDisplay.h"
#include "editor/SpectrumMenu.h"
#include "renderer/Utf8Text.h"
#include "support/ProcessorRunner.h"

#include <array>

namespace
{
    constexpr double menuTestRate = 48000.0;
    constexpr int menuTestBlock = 480;
    constexpr double menuTestNoiseRms = 0.01;

    const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
    const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

    // Inside the plot, clear of every node at its default of -60 dB.
    const juce::Point<float> menuTestOpenAt { 120.0f, 420.0f };

    std::array<float, 16> menuTestNodeLevels (QuellorAudioProcessor& processor)
    {
        std::array<float, 16> levels {};

        for (int n = 1; n <= 16; ++n)
        {
            auto* p = processor.parameters.getParameter ("denoiseNode" + juce::String (n) + "Db");
            levels[static_cast<size_t> (n - 1)] = p->convertFrom0to1 (p->getValue());
        }

        return levels;
    }

    Signals::Channels menuTestSilence (double seconds)
    {
        return Signals::constant (1, static_cast<int> (seconds * menuTestRate), 0.0);
    }

    class EditorMenu : public EditorTest
    {
    protected:
        const EditorFrame& frame() const { return editor->getShownFrame(); }

        void openMenu (juce::Point<float> at = menuTestOpenAt)
        {
            press (at, rightButton);
            release (at);
            ASSERT_TRUE (frame().menuOpen);
        }

        juce::Point<float> itemCentre (int item) const
        {
            return SpectrumMenu::itemArea (frame().menuTopLeft, item).getCentre();
        }

        void click (juce::Point<float> p)
        {
            press (p, leftButton);
            release (p);
        }

        void choose (int item)
        {
            openMenu();
            click (itemCentre (item));
            EXPECT_FALSE (frame().menuOpen) << "item " << item;
        }

        void play (const Signals::Channels& signal)
        {
            ProcessorRunner::process (processor, signal, menuTestBlock);
        }

        NoiseLearner& learner() { return processor.getNoiseLearner(); }
    };
}

TEST_F (EditorMenu, RightClickInTheSpectrumOpensTheMenuInsteadOfGrabbingANode)
{
    const auto node = editor->nodePosition (4);
    press (node, rightButton);
    drag (node + juce::Point<float> (0.0f, -50.0f));
    release (node + juce::Point<float> (0.0f, -50.0f));

    EXPECT_TRUE (frame().menuOpen);
    EXPECT_EQ (frame().dragNode, -1);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_FLOAT_EQ (realValue ("denoiseNode5Db"), -60.0f);

    // Outside the display the right button keeps its old meaning: the click closes the menu,
    // and the next one grabs the knob.
    const juce::Point<float> thresholdKnob { 668.0f, 158.0f };
    press (thresholdKnob, rightButton);
    release (thresholdKnob);
    EXPECT_FALSE (frame().menuOpen);
    EXPECT_EQ (gestures.begins, 0);

    press (thresholdKnob, rightButton);
    release (thresholdKnob);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_FALSE (frame().menuOpen);
}

TEST_F (EditorMenu, TheMenuStaysInsideThePanelWhereverItOpens)
{
    // The panel runs from (32, 374) to (592, 600); the box keeps 6 units from its edges.
    struct Case
    {
        juce::Point<float> at;
    };

    for (const auto& c : { Case { menuTestOpenAt }, Case { { 590.0f, 598.0f } }, Case { { 34.0f, 376.0f } }, Case { { 300.0f, 590.0f } } })
    {
        openMenu (c.at);
        const auto topLeft = frame().menuTopLeft;
        const auto bottomRight = SpectrumMenu::itemArea (topLeft, SpectrumMenu::resetCurve).getBottomRight();

        EXPECT_GE (topLeft.x, 38.0f) << c.at.toString();
        EXPECT_GE (topLeft.y, 380.0f) << c.at.toString();
        EXPECT_LE (bottomRight.x, 586.0f) << c.at.toString();
        EXPECT_LE (bottomRight.y, 594.0f) << c.at.toString();

        // Where there is room, the box opens with its corner at the pointer.
        if (c.at == menuTestOpenAt)
        {
            EXPECT_EQ (topLeft, menuTestOpenAt);
        }

        editor->mouseExit (event ({ -5.0f, -5.0f }));
        EXPECT_FALSE (frame().menuOpen);
    }
}

TEST_F (EditorMenu, ClicksAwayFromTheItemsCloseTheMenuOrLeaveItOpenButNeverAct)
{
    const auto node = editor->nodePosition (10);

    // On the gap between the learning items and the others: nothing happens, the menu stays.
    openMenu();
    const auto gap = (itemCentre (SpectrumMenu::learnWith18Db) + itemCentre (SpectrumMenu::stopLearning)) / 2.0f;
    ASSERT_EQ (SpectrumMenu::itemAt (frame().menuTopLeft, gap), -1);
    click (gap);
    EXPECT_TRUE (frame().menuOpen);

    // On a node outside the menu: the menu closes and the node stays where it was.
    press (node + juce::Point<float> (0.0f, -30.0f), leftButton);
    drag (node + juce::Point<float> (0.0f, -60.0f));
    release (node + juce::Point<float> (0.0f, -60.0f));
    EXPECT_FALSE (frame().menuOpen);

    // An item that does not apply now (nothing to stop) neither acts nor closes the menu.
    openMenu();
    click (itemCentre (SpectrumMenu::stopLearning));
    EXPECT_TRUE (frame().menuOpen);
    click ({ 300.0f, 30.0f });

    EXPECT_FALSE (frame().menuOpen);
    EXPECT_FALSE (learner().isLearning());
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_FLOAT_EQ (realValue ("denoiseNode11Db"), -60.0f);

    // Once closed, a left press on a node drags it as before.
    press (node, leftButton);
    drag (node + juce::Point<float> (0.0f, -45.0f));
    release (node + juce::Point<float> (0.0f, -45.0f));
    EXPECT_NEAR (realValue ("denoiseNode11Db"), -60.0f + 45.0f * 80.0f / 180.0f, 0.051f);
    EXPECT_EQ (gestures.begins, 1);
}

TEST_F (EditorMenu, HoverLightsOnlyItemsThatApplyAndNothingUnderTheMenu)
{
    openMenu (editor->nodePosition (3) + juce::Point<float> (-20.0f, -10.0f));

    move (itemCentre (SpectrumMenu::learnWith12Db));
    EXPECT_EQ (frame().menuHoverItem, SpectrumMenu::learnWith12Db);
    EXPECT_EQ (frame().hoverNode, -1);

    move (itemCentre (SpectrumMenu::stopLearning));
    EXPECT_EQ (frame().menuHoverItem, -1) << "nothing to stop, so the item is not lit";

    move (itemCentre (SpectrumMenu::resetCurve));
    EXPECT_EQ (frame().menuHoverItem, SpectrumMenu::resetCurve);

    // A node that the menu covers is not lit either.
    move (editor->nodePosition (3));
    EXPECT_EQ (frame().hoverNode, -1);
}

TEST_F (EditorMenu, EachLearningItemStartsAThreeSecondCaptureWithItsMargin)
{
    ProcessorRunner::prepare (processor, 1, menuTestRate, menuTestBlock);
    const auto noise = Signals::noise (1, static_cast<int> (3.2 * menuTestRate), menuTestNoiseRms * std::sqrt (3.0), 7);

    struct Case
    {
        int item;
        float marginDb;
    };
    std::array<std::array<float, 16>, 3> learned {};
    const std::array<Case, 3> cases { { { SpectrumMenu::learnWith6Db, 6.0f }, { SpectrumMenu::learnWith12Db, 12.0f }, { SpectrumMenu::learnWith18Db, 18.0f } } };

    for (size_t i = 0; i < cases.size(); ++i)
    {
        // Each margin learns the same noise from nothing, so the curves differ only by the margins.
        choose (SpectrumMenu::resetCurve);
        choose (cases[i].item);
        ASSERT_TRUE (learner().isLearning()) << cases[i].marginDb;
        EXPECT_FLOAT_EQ (learner().getSecondsLeft(), 3.0f);

        play (noise);
        ASSERT_FALSE (learner().isLearning());
        ASSERT_TRUE (learner().collect());
        learned[i] = menuTestNodeLevels (processor);
    }

    for (size_t n = 0; n < 16; ++n)
    {
        EXPECT_GT (learned[0][n], -60.0f + 1.0f) << "node " << n + 1 << " still at its default";

        // Node levels sit on a 0.1 dB grid, so a difference may be off by one step.
        EXPECT_NEAR (learned[1][n] - learned[0][n], 6.0f, 0.11f) << "node " << n + 1;
        EXPECT_NEAR (learned[2][n] - learned[0][n], 12.0f, 0.11f) << "node " << n + 1;
    }
}

TEST_F (EditorMenu, ResetPutsEveryNodeBackToItsDefaultInOneGestureEach)
{
    for (int n = 1; n <= 16; ++n)
        setRealValue ("denoiseNode" + juce::String (n) + "Db", -80.0f + 4.5f * static_cast<float> (n));

    choose (SpectrumMenu::resetCurve);

    for (const auto level : menuTestNodeLevels (processor))
        EXPECT_FLOAT_EQ (level, -60.0f);

    EXPECT_EQ (gestures.begins, 16);
    EXPECT_EQ (gestures.ends, 16);
}

TEST_F (EditorMenu, StopEndsARunningCaptureAndWhatItHeardStillCounts)
{
    ProcessorRunner::prepare (processor, 1, menuTestRate, menuTestBlock);
    choose (SpectrumMenu::learnWith12Db);
    play (Signals::noise (1, static_cast<int> (0.5 * menuTestRate), menuTestNoiseRms, 3));
    ASSERT_TRUE (learner().isLearning());

    choose (SpectrumMenu::stopLearning);
    play (menuTestSilence (0.01));
    EXPECT_FALSE (learner().isLearning());
    EXPECT_TRUE (learner().collect());
    EXPECT_EQ (gestures.begins, 16);
}

TEST_F (EditorMenu, WhileLearningTheFrameCountsDownInTenthsAndClearsAfter)
{
    ProcessorRunner::prepare (processor, 1, menuTestRate, menuTestBlock);
    EXPECT_FALSE (frame().learning);

    choose (SpectrumMenu::learnWith6Db);
    EXPECT_TRUE (frame().learning) << "the click itself shows the capture";
    EXPECT_EQ (frame().learningTenthsLeft, 30);

    // A second of audio: 2.0 s left, give or take the hop the capture starts on.
    play (menuTestSilence (1.0));
    editor->timerCallback();
    EXPECT_TRUE (frame().learning);
    EXPECT_NEAR (frame().learningTenthsLeft, 20, 1);
    EXPECT_EQ (SpectrumDisplay::learningText (20, Language::chinese), utf8 ("学习噪声中 Learning noise… 2.0 s"));
    EXPECT_EQ (SpectrumDisplay::learningText (-1, Language::chinese), utf8 ("学习噪声中 Learning noise…"));
    EXPECT_EQ (SpectrumDisplay::learningText (20, Language::english), utf8 ("Learning noise… 2.0 s"));

    // The items follow: no second capture can start, the running one can be stopped.
    openMenu();
    move (itemCentre (SpectrumMenu::learnWith12Db));
    EXPECT_EQ (frame().menuHoverItem, -1);
    move (itemCentre (SpectrumMenu::stopLearning));
    EXPECT_EQ (frame().menuHoverItem, SpectrumMenu::stopLearning);
    editor->mouseExit (event ({ -5.0f, -5.0f }));

    play (menuTestSilence (2.1));
    editor->timerCallback();
    EXPECT_FALSE (frame().learning);
}

TEST_F (EditorMenu, TheLanguageItemSwitchesEveryTextAndTheNextEditorRemembersIt)
{
    EXPECT_EQ (frame().language, Language::chinese) << "Chinese until the user chooses otherwise";

    choose (SpectrumMenu::switchLanguage);
    EXPECT_EQ (frame().language, Language::english);
    EXPECT_EQ (gestures.begins, 0) << "the language is no parameter of the project";

    // Another editor on the same user's settings, in this host or another, opens in English.
    editor.reset();
    editor = std::make_unique<QuellorAudioProcessorEditor> (processor, settingsFile());
    EXPECT_EQ (frame().language, Language::english);

    choose (SpectrumMenu::switchLanguage);
    EXPECT_EQ (frame().language, Language::chinese);
    EXPECT_EQ (EditorSettings (settingsFile()).getLanguage(), Language::chinese);
}

TEST (EditorSettings, AFileThatIsMissingOrSaysSomethingElseMeansChinese)
{
    const juce::TemporaryFile file (".settings");
    EXPECT_EQ (EditorSettings (file.getFile()).getLanguage(), Language::chinese);

    {
        juce::PropertiesFile written (file.getFile(), {});
        written.setValue ("language", "fr");
        ASSERT_TRUE (written.save());
    }

    EXPECT_EQ (EditorSettings (file.getFile()).getLanguage(), Language::chinese);
}

TEST_F (EditorMenu, ACaptureOfSomethingOtherThanSteadyNoiseIsShownAsNotSteadyUntilTheNextOne)
{
    ProcessorRunner::prepare (processor, 1, menuTestRate, menuTestBlock);

    // A quiet noise that turns 20 dB louder halfway, as when speech starts.
    auto rising = Signals::noise (1, static_cast<int> (3.0 * menuTestRate), menuTestNoiseRms, 11);

    for (size_t i = rising[0].size() / 2; i < rising[0].size(); ++i)
        rising[0][i] *= 10.0f;

    choose (SpectrumMenu::learnWith12Db);
    play (rising);
    play (menuTestSilence (0.1));
    editor->timerCallback();
    learner().collect();
    editor->timerCallback();
    EXPECT_FALSE (frame().learning);
    EXPECT_TRUE (frame().unsteadyCapture);

    // Learning again from steady noise clears it.
    choose (SpectrumMenu::learnWith12Db);
    EXPECT_FALSE (frame().unsteadyCapture) << "not while a new capture runs";
    play (Signals::noise (1, static_cast<int> (3.1 * menuTestRate), menuTestNoiseRms, 12));
    learner().collect();
    editor->timerCallback();
    EXPECT_FALSE (frame().learning);
    EXPECT_FALSE (frame().unsteadyCapture);
}
