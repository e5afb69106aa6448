// The editor without a pointer: keys on each focused control, the Tab order, values typed
// into a knob, the tooltips, and the controls as assistive technology finds them by walking
// the editor's accessibility tree. Each key is delivered to the control's keyboard stand-in,
// as JUCE delivers it to the focused component.

#include "EditorTestSupport.h"

#include "editor/Controls.h"

namespace
{
    using Key = juce::KeyPress;

    const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };

    Key key (int code, juce::ModifierKeys mods = {}) { return Key (code, mods, 0); }
    Key typed (juce::juce_wchar character) { return Key (0, {}, character); }

    class EditorKeyboard : public EditorTest
    {
    protected:

        const EditorFrame& frame() const { return editor->getShownFrame(); }

        bool press (int control, const Key& k) { return editor->getControlTarget (control).keyPressed (k); }

        void type (int control, const juce::String& text)
        {
            for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
                press (control, typed (*p));
        }

        juce::AccessibilityHandler* handlerOf (int control)
        {
            return editor->getControlTarget (control).getAccessibilityHandler();
        }
    };
}

TEST_F (EditorKeyboard, EachKeyStepsItsControlInOneGestureOrLeavesItAlone)
{
    struct Case
    {
        int control;
        int keyCode;
        juce::ModifierKeys mods;
        const char* id;
        float startValue;
        float expectedValue;
    };

    const auto noMods = juce::ModifierKeys();

    // Threshold starts at -40 dB, halfway: an arrow moves it 1 % of its range, Shift 0.1 %
    // (snapped to its 0.1 dB), a page 10 %. Node 4 (control 9) moves in dB.
    const std::vector<Case> cases {
        { 0, Key::upKey, noMods, "threshold", -40.0f, -39.2f },
        { 0, Key::rightKey, noMods, "threshold", -40.0f, -39.2f },
        { 0, Key::downKey, noMods, "threshold", -40.0f, -40.8f },
        { 0, Key::leftKey, noMods, "threshold", -40.0f, -40.8f },
        { 0, Key::upKey, shift, "threshold", -40.0f, -39.9f },
        { 0, Key::pageUpKey, noMods, "threshold", -40.0f, -32.0f },
        { 0, Key::pageDownKey, noMods, "threshold", -40.0f, -48.0f },
        { 0, Key::homeKey, noMods, "threshold", -40.0f, -80.0f },
        { 0, Key::endKey, noMods, "threshold", -40.0f, 0.0f },
        { 0, Key::deleteKey, noMods, "threshold", -10.0f, -40.0f },
        { 1, Key::backspaceKey, noMods, "ratio", 50.0f, 10.0f },
        { 1, Key::endKey, noMods, "ratio", 10.0f, 100.0f },
        { 3, Key::homeKey, noMods, "release", 150.0f, 10.0f },
        { 4, Key::pageUpKey, noMods, "denoiseRange", 12.0f, 20.0f },
        { 9, Key::upKey, noMods, "denoiseNode4Db", -60.0f, -59.0f },
        { 9, Key::downKey, shift, "denoiseNode4Db", -60.0f, -60.1f },
        { 9, Key::pageUpKey, noMods, "denoiseNode4Db", -60.0f, -50.0f },
        { 9, Key::homeKey, noMods, "denoiseNode4Db", -60.0f, -80.0f },
        { 9, Key::endKey, noMods, "denoiseNode4Db", -60.0f, 0.0f },
        { 9, Key::deleteKey, noMods, "denoiseNode4Db", -20.0f, -60.0f },
        { 21, Key::pageDownKey, noMods, "denoiseNode16Db", -75.0f, -80.0f },
        { 5, Key::returnKey, noMods, "denoiseEnabled", 1.0f, 0.0f },
        { 5, Key::spaceKey, noMods, "denoiseEnabled", 0.0f, 1.0f },
        { 5, Key::downKey, noMods, "denoiseEnabled", 1.0f, 0.0f },
        { 5, Key::deleteKey, noMods, "denoiseEnabled", 0.0f, 1.0f },

        // Keys that would not change the value open no gesture: no empty undo step.
        { 0, Key::homeKey, noMods, "threshold", -80.0f, -80.0f },
        { 9, Key::upKey, noMods, "denoiseNode4Db", 0.0f, 0.0f },
        { 5, Key::upKey, noMods, "denoiseEnabled", 1.0f, 1.0f },
        { 1, Key::deleteKey, noMods, "ratio", 10.0f, 10.0f },
    };

    for (const auto& c : cases)
    {
        setRealValue (c.id, c.startValue);
        const auto beginsBefore = gestures.begins;

        EXPECT_TRUE (press (c.control, key (c.keyCode, c.mods))) << c.id << " key " << c.keyCode;
        EXPECT_NEAR (realValue (c.id), c.expectedValue, 1.0e-4f) << c.id << " key " << c.keyCode;

        const auto changed = ! juce::exactlyEqual (c.startValue, c.expectedValue);
        EXPECT_EQ (gestures.begins - beginsBefore, changed ? 1 : 0) << c.id << " key " << c.keyCode;

        if (changed)
        {
            EXPECT_EQ (gestures.lastIndex, parameter (c.id).getParameterIndex()) << c.id;
        }
    }

    // Keys a control has no use for go on to the editor and the host.
    EXPECT_FALSE (press (0, typed ('x')));
    EXPECT_FALSE (press (9, key (Key::escapeKey)));
}

TEST_F (EditorKeyboard, EscapeClosesTheMenu)
{
    editor->mouseDown (event ({ 200.0f, 430.0f }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)));
    ASSERT_TRUE (frame().menuOpen);

    EXPECT_TRUE (editor->keyPressed (key (Key::escapeKey)));
    EXPECT_FALSE (frame().menuOpen);
    EXPECT_FALSE (editor->keyPressed (key (Key::escapeKey)));
}

TEST_F (EditorKeyboard, TabVisitsTheGateKnobsTheSwitchTheRangeAndTheNodesInThatOrder)
{
    const auto traverser = editor->createKeyboardFocusTraverser();
    const auto order = traverser->getAllComponents (editor.get());
    ASSERT_EQ (order.size(), 22u);

    std::vector<int> expected { 0, 1, 2, 3, 5, 4 };

    for (int node = 0; node < 16; ++node)
        expected.push_back (6 + node);

    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ (order[i], &editor->getControlTarget (expected[i])) << "stop " << i;
}

TEST_F (EditorKeyboard, TypedValuesAreReadByTheParametersOwnTextConversion)
{
    struct Case
    {
        int knob;
        const char* id;
        const char* text;
        float expected;
        bool changes;
    };

    const std::vector<Case> cases {
        { 0, "threshold", "-12.5", -12.5f, true },
        { 0, "threshold", "  -3 dB", -3.0f, true },
        { 0, "threshold", "5", 0.0f, true },        // out of range: clamped to the top
        { 0, "threshold", "-200", -80.0f, true },   // and to the bottom
        { 0, "threshold", "abc", -40.0f, false },   // not a number: left as it was
        { 0, "threshold", "", -40.0f, false },
        { 0, "threshold", "-", -40.0f, false },
        { 1, "ratio", "4:1", 4.0f, true },
        { 2, "attack", "2.346", 2.35f, true },   // snapped to the parameter's 0.01
        { 3, "release", "150.6", 151.0f, true },
        { 4, "denoiseRange", ".5", 0.5f, true },
    };

    for (const auto& c : cases)
    {
        setRealValue (c.id, parameter (c.id).convertFrom0to1 (parameter (c.id).getDefaultValue()));
        const auto beginsBefore = gestures.begins;

        // Return opens the field holding the value's own text, all of it selected...
        ASSERT_TRUE (press (c.knob, key (Key::returnKey)));
        ASSERT_EQ (frame().entryKnob, c.knob);
        EXPECT_EQ (frame().entryText, parameter (c.id).getCurrentValueAsText());
        EXPECT_TRUE (frame().entrySelected);

        // ...so that typing replaces it; Backspace on an empty selection leaves it empty.
        press (c.knob, key (Key::backspaceKey));
        type (c.knob, c.text);
        EXPECT_EQ (frame().entryText, juce::String (c.text)) << c.text;

        press (c.knob, key (Key::returnKey));
        EXPECT_EQ (frame().entryKnob, -1);
        EXPECT_NEAR (realValue (c.id), c.expected, 1.0e-4f) << c.text;
        EXPECT_EQ (gestures.begins - beginsBefore, c.changes ? 1 : 0) << c.text;
    }
}

TEST_F (EditorKeyboard, AClickOnTheValueTextOpensTheFieldAndEscapeLeavesTheValue)
{
    const auto box = QuellorAudioProcessorEditor::knobValueBox (3);
    EditorTest::press (box.getCentre());
    EditorTest::release (box.getCentre());
    ASSERT_EQ (frame().entryKnob, 3);

    // While the field is open, keys reach it through the editor as well as through a control.
    editor->keyPressed (typed ('9'));
    EXPECT_EQ (frame().entryText, "9");
    EXPECT_FALSE (frame().entrySelected);
    editor->keyPressed (key (Key::escapeKey));
    EXPECT_EQ (frame().entryKnob, -1);
    EXPECT_FLOAT_EQ (realValue ("release"), 150.0f);
    EXPECT_EQ (gestures.begins, 0);

    // A click elsewhere takes what was typed.
    EditorTest::press (box.getCentre());
    EditorTest::release (box.getCentre());
    type (0, "300");
    EditorTest::press ({ 400.0f, 200.0f });
    EditorTest::release ({ 400.0f, 200.0f });
    EXPECT_EQ (frame().entryKnob, -1);
    EXPECT_FLOAT_EQ (realValue ("release"), 300.0f);

    // A double-click on the knob itself still resets it.
    const auto knob = EditorLayout::knobCentres[3];
    editor->mouseDoubleClick (event (knob));
    EXPECT_FLOAT_EQ (realValue ("release"), 150.0f);
}

TEST_F (EditorKeyboard, TooltipsNameTheHoveredControlAndItsValueInTheEditorsLanguage)
{
    move (EditorLayout::knobCentres[0]);
    EXPECT_EQ (Controls::tooltipText (frame()), utf8 ("阈值   -40.0 dB"));

    editor->setLanguage (Language::english);
    EXPECT_EQ (Controls::tooltipText (frame()), "Threshold   -40.0 dB");

    move (EditorLayout::knobCentres[3]);
    EXPECT_EQ (Controls::tooltipText (frame()), "Release   150 ms");

    // The right-hand knobs' tooltips stay on the canvas.
    const auto box = Controls::tooltipBox (frame(), 140.0f);
    EXPECT_LE (box.getRight(), 860.0f);
    EXPECT_GE (box.getY(), 0.0f);

    move (EditorLayout::denoiseSwitch.getCentre());
    EXPECT_EQ (Controls::tooltipText (frame()), "Denoise   On");

    move ({ 400.0f, 200.0f });
    EXPECT_TRUE (Controls::tooltipText (frame()).isEmpty());
}

TEST_F (EditorKeyboard, TheAccessibilityTreeHoldsEveryControlWithItsRoleNameAndValue)
{
    // Handlers exist only for a component in a window.
    ASSERT_TRUE (GLTestHarness::hasDisplay()) << "No X display: the suite must run under xvfb-run";
    GLTestHarness::ignoreXErrors();
    editor->addToDesktop (0);
    const juce::ScopeGuard offTheDesktop { [this] { editor->removeFromDesktop(); } };

    auto* root = editor->getAccessibilityHandler();
    ASSERT_NE (root, nullptr);

    std::vector<juce::AccessibilityHandler*> controls;

    for (auto* child : root->getChildren())
        controls.push_back (child);

    ASSERT_EQ (controls.size(), 22u);

    struct Expected
    {
        int control;
        juce::AccessibilityRole role;
        juce::String title;
        juce::String value;
    };

    editor->setLanguage (Language::english);

    for (const auto& e : { Expected { 0, juce::AccessibilityRole::slider, "Threshold", "-40.0 dB" },
                           Expected { 1, juce::AccessibilityRole::slider, "Ratio", "10 : 1" },
                           Expected { 2, juce::AccessibilityRole::slider, "Attack", "3.00 ms" },
                           Expected { 3, juce::AccessibilityRole::slider, "Release", "150 ms" },
                           Expected { 4, juce::AccessibilityRole::slider, "Range", "12.0 dB" },
                           Expected { 5, juce::AccessibilityRole::toggleButton, "Denoise", "On" },
                           Expected { 6, juce::AccessibilityRole::slider, "Curve node 1, 100 Hz", "-60.0 dB" },
                           Expected { 21, juce::AccessibilityRole::slider, "Curve node 16, 10.0 kHz", "-60.0 dB" } })
    {
        auto* handler = handlerOf (e.control);
        ASSERT_NE (handler, nullptr);
        EXPECT_NE (std::find (controls.begin(), controls.end(), handler), controls.end()) << e.title << " is not in the tree";
        EXPECT_EQ (handler->getRole(), e.role) << e.title;
        EXPECT_EQ (handler->getTitle(), e.title);
        ASSERT_NE (handler->getValueInterface(), nullptr) << e.title;
        EXPECT_EQ (handler->getValueInterface()->getCurrentValueAsString(), e.value) << e.title;
    }

    // The names follow the language.
    editor->setLanguage (Language::chinese);
    EXPECT_EQ (handlerOf (0)->getTitle(), utf8 ("阈值"));
    EXPECT_EQ (handlerOf (6)->getTitle(), utf8 ("曲线节点 1, 100 Hz"));

    // A knob's range is its parameter's, and a value set through it is one gesture.
    auto* threshold = handlerOf (0)->getValueInterface();
    EXPECT_DOUBLE_EQ (threshold->getRange().getMinimumValue(), -80.0);
    EXPECT_DOUBLE_EQ (threshold->getRange().getMaximumValue(), 0.0);
    threshold->setValue (-25.0);
    EXPECT_FLOAT_EQ (realValue ("threshold"), -25.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_DOUBLE_EQ (threshold->getCurrentValue(), -25.0);

    threshold->setValueAsString ("abc");
    EXPECT_FLOAT_EQ (realValue ("threshold"), -25.0f);
    threshold->setValueAsString ("-30");
    EXPECT_FLOAT_EQ (realValue ("threshold"), -30.0f);

    // The switch reads as checked while on, and its toggle action switches it.
    auto* denoise = handlerOf (5);
    EXPECT_TRUE (denoise->getCurrentState().isCheckable());
    EXPECT_TRUE (denoise->getCurrentState().isChecked());
    ASSERT_TRUE (denoise->getActions().invoke (juce::AccessibilityActionType::toggle));
    EXPECT_FLOAT_EQ (realValue ("denoiseEnabled"), 0.0f);
    EXPECT_FALSE (denoise->getCurrentState().isChecked());

    // A node set from outside reads its new value.
    setRealValue ("denoiseNode1Db", -33.3f);
    EXPECT_EQ (handlerOf (6)->getValueInterface()->getCurrentValueAsString(), "-33.3 dB");
}
