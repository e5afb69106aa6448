/*
 * Turns key presses, typed text and direct value requests into parameter changes. A key goes first
 * to an open value entry, then to an open menu, and is refused during a drag; only after that does
 * the kind of control choose stepKnob, stepNode or stepSwitch. Their edits run through
 * editInOneGesture, except for the switch's toggle, which has a gesture of its own. entryKnob
 * decides between typing and stepping: openEntry sets it and closeEntry clears it, passing the
 * text on when it is to be kept.
 */
#include "editor/QuellorAudioProcessorEditor.h"

#include "editor/Controls.h"
#include "editor/SpectrumDisplay.h"

// The keyboard and typed values. Every edit is one change gesture, so that a host sees each
// key press as one step it can undo; a key that would leave the value as it is makes none.

namespace
{
    // Normalised steps of a knob, as a drag moves it: an arrow, Shift and an arrow, a page.
    constexpr float knobStep = 0.01f;
    constexpr float fineKnobStep = 0.001f;
    constexpr float coarseKnobStep = 0.1f;

    // A node's steps in dB.
    constexpr float nodeStepDb = 1.0f;
    constexpr float fineNodeStepDb = 0.1f;
    constexpr float coarseNodeStepDb = 10.0f;

    // The limit counts the character being typed: the old text is cut to 23 before one is added.
    constexpr int longestEntry = 24;

    /** -1 for a key that lowers, +1 for one that raises, 0 for any other. */
    int arrowDirection (const juce::KeyPress& key)
    {
        // isKeyCode compares the key alone and not its modifiers, so an arrow with Shift still
        // matches here and the caller reads Shift for itself.
        if (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::rightKey))
            return 1;

        if (key.isKeyCode (juce::KeyPress::downKey) || key.isKeyCode (juce::KeyPress::leftKey))
            return -1;

        return 0;
    }

    int pageDirection (const juce::KeyPress& key)
    {
        if (key.isKeyCode (juce::KeyPress::pageUpKey))
            return 1;

        return key.isKeyCode (juce::KeyPress::pageDownKey) ? -1 : 0;
    }

    bool asksForDefault (const juce::KeyPress& key)
    {
        return key.isKeyCode (juce::KeyPress::deleteKey) || key.isKeyCode (juce::KeyPress::backspaceKey);
    }

    /** Whether the text begins with a number, which is all a parameter's own text-to-value
        conversion reads; "abc" or an empty entry would otherwise read as 0. */
    bool startsWithNumber (const juce::String& text)
    {
        // For " -.5" the space, the sign and the point are passed over and '5' decides: true. For
        // "-" the pointer stops on the terminating null, which is no digit: false. It moves only
        // past a character it has just matched, so it cannot run beyond the end.
        const auto trimmed = text.trimStart();
        auto p = trimmed.getCharPointer();

        if (*p == '-' || *p == '+')
            ++p;

        if (*p == '.')
            ++p;

        return juce::CharacterFunctions::isDigit (*p);
    }
}

//==============================================================================
juce::String QuellorAudioProcessorEditor::controlParameterId (int control)
{
    if (EditorControls::isKnob (control))
        return knobParameterId (control);

    if (EditorControls::isNode (control))
        return nodeParameterId (control - EditorControls::firstNode);

    // Whatever is neither a knob nor a node gets the switch's id, so callers have no invalid
    // result to test for.
    return ParameterIds::denoiseEnabled;
}

int QuellorAudioProcessorEditor::focusedControl() const
{
    // The false asks about the target itself and leaves out any child components.
    for (const auto& target : controlTargets)
        if (target->hasKeyboardFocus (false))
            return target->getControl();

    return -1;
}

void QuellorAudioProcessorEditor::nameControls()
{
    // The titles are what a screen reader announces. They are plain strings taken for the current
    // language, so this has to run again whenever the language changes.
    for (const auto& target : controlTargets)
    {
        const auto control = target->getControl();

        if (EditorControls::isKnob (control))
            target->setTitle (Controls::knobName (control, language));
        else if (EditorControls::isNode (control))
            target->setTitle (SpectrumDisplay::nodeName (control - EditorControls::firstNode, language));
        else
            target->setTitle (Controls::switchName (language));
    }
}

void QuellorAudioProcessorEditor::editInOneGesture (const juce::String& id, float normalisedValue)
{
    auto* parameter = processorRef.parameters.getParameter (id);

    if (parameter == nullptr)
        return;

    // Callers may step past either end: 0.995 plus 0.01 gives 1.005, which becomes 1.
    const auto value = juce::jlimit (0.0f, 1.0f, normalisedValue);

    // Compared as real values, after the parameter's own snapping, so two normalised values that
    // land on the same legal value count as equal. With the knob already at 1, an up arrow clamps
    // to 1 again and returns before a gesture is opened.
    if (juce::exactlyEqual (parameter->convertFrom0to1 (value), parameter->convertFrom0to1 (parameter->getValue())))
        return;

    beginGesture (id);
    parameter->setValueNotifyingHost (value);
    endGesture();
}

//==============================================================================
bool QuellorAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    return keyPressedOn (-1, key);
}

bool QuellorAudioProcessorEditor::keyPressedOn (int control, const juce::KeyPress& key)
{
    // Runs on every way out of this function, after the key has taken effect, so the published
    // frame holds the new state.
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };

    // Comes before the Escape test below, because Escape in an open entry must drop the typed
    // text.
    if (entryKnob >= 0)
        return entryKeyPressed (key);

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        // With no menu to close, the key is left for the parent component or the host.
        if (! menuOpen)
            return false;

        closeMenu();
        return true;
    }

    // A drag in progress owns its parameter's gesture.
    if (dragKnob >= 0 || dragNode >= 0)
        return false;

    if (EditorControls::isKnob (control))
        return stepKnob (control, key);

    if (EditorControls::isNode (control))
        return stepNode (control - EditorControls::firstNode, key);

    if (control == EditorControls::denoiseSwitch)
        return stepSwitch (key);

    return false;
}

bool QuellorAudioProcessorEditor::stepKnob (int knob, const juce::KeyPress& key)
{
    const auto id = knobParameterId (knob);
    // Steps start from the current normalised value: from 0.5 an up arrow gives 0.51, with Shift
    // 0.501, and page down gives 0.4. Shift has no effect on the page keys.
    const auto value = getNormalisedValue (id);
    const auto fine = key.getModifiers().isShiftDown();

    if (const auto direction = arrowDirection (key); direction != 0)
        editInOneGesture (id, value + static_cast<float> (direction) * (fine ? fineKnobStep : knobStep));
    else if (const auto page = pageDirection (key); page != 0)
        editInOneGesture (id, value + static_cast<float> (page) * coarseKnobStep);
    else if (key.isKeyCode (juce::KeyPress::homeKey))
        editInOneGesture (id, 0.0f);
    else if (key.isKeyCode (juce::KeyPress::endKey))
        editInOneGesture (id, 1.0f);
    else if (asksForDefault (key))
        editInOneGesture (id, processorRef.parameters.getParameter (id) != nullptr ? processorRef.parameters.getParameter (id)->getDefaultValue() : 0.0f);
    else if (key.isKeyCode (juce::KeyPress::returnKey))
        openEntry (knob);
    else
        return false;

    // Also true when the value was already at its end and nothing changed, so the key does not
    // travel on to the parent.
    return true;
}

bool QuellorAudioProcessorEditor::stepNode (int node, const juce::KeyPress& key)
{
    const auto id = nodeParameterId (node);
    auto* parameter = processorRef.parameters.getParameter (id);

    // Tested up front, since the conversion below calls the parameter directly.
    if (parameter == nullptr)
        return false;

    // Nodes step in dB and are normalised afterwards, so that a step is the same number of dB at
    // any level: from -23.4 an up arrow gives -22.4, with Shift -23.3, and page up -13.4. Home and
    // End skip the conversion, as 0 and 1 are already the ends of the parameter's range.
    const auto db = getRealValue (id);
    const auto toNormalised = [parameter] (float level) { return parameter->convertTo0to1 (level); };
    const auto fine = key.getModifiers().isShiftDown();

    if (const auto direction = arrowDirection (key); direction != 0)
        editInOneGesture (id, toNormalised (db + static_cast<float> (direction) * (fine ? fineNodeStepDb : nodeStepDb)));
    else if (const auto page = pageDirection (key); page != 0)
        editInOneGesture (id, toNormalised (db + static_cast<float> (page) * coarseNodeStepDb));
    else if (key.isKeyCode (juce::KeyPress::homeKey))
        editInOneGesture (id, 0.0f);
    else if (key.isKeyCode (juce::KeyPress::endKey))
        editInOneGesture (id, 1.0f);
    else if (asksForDefault (key))
        editInOneGesture (id, parameter->getDefaultValue());
    else
        return false;

    return true;
}

bool QuellorAudioProcessorEditor::stepSwitch (const juce::KeyPress& key)
{
    const auto id = ParameterIds::denoiseEnabled;

    // Only Return and Space depend on the present state. The other keys ask for a fixed one, so an
    // up arrow on a switch that is already on makes no gesture.
    if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey))
        toggleDenoise();
    else if (arrowDirection (key) > 0 || pageDirection (key) > 0 || key.isKeyCode (juce::KeyPress::endKey))
        editInOneGesture (id, 1.0f);
    else if (arrowDirection (key) < 0 || pageDirection (key) < 0 || key.isKeyCode (juce::KeyPress::homeKey))
        editInOneGesture (id, 0.0f);
    else if (asksForDefault (key))
        editInOneGesture (id, processorRef.parameters.getParameter (id) != nullptr ? processorRef.parameters.getParameter (id)->getDefaultValue() : 1.0f);
    else
        return false;

    return true;
}

//==============================================================================
juce::Rectangle<float> QuellorAudioProcessorEditor::knobValueBox (int knob)
{
    return Controls::valueBox (knob);
}

void QuellorAudioProcessorEditor::openEntry (int knob)
{
    auto* parameter = processorRef.parameters.getParameter (knobParameterId (knob));

    if (parameter == nullptr)
        return;

    // The whole text starts out selected, so the first character typed replaces it instead of
    // being added to its end.
    entryKnob = knob;
    entryText = parameter->getCurrentValueAsText();
    entrySelected = true;
}

void QuellorAudioProcessorEditor::closeEntry (bool commit)
{
    // The state is copied and cleared before the value is set: setControlValueFromText publishes a
    // frame as it returns, and by then the entry must count as closed.
    const auto knob = entryKnob;
    const auto text = entryText;
    entryKnob = -1;
    entryText = {};
    entrySelected = false;

    // With no entry open, knob is -1 and nothing is set. Text that does not start with a number is
    // dropped there too, leaving the old value in place.
    if (commit && knob >= 0)
        setControlValueFromText (knob, text);
}

bool QuellorAudioProcessorEditor::entryKeyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey))
    {
        closeEntry (true);
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::escapeKey))
    {
        closeEntry (false);
        return true;
    }

    // Tab takes the value and lets the focus move on.
    if (key.isKeyCode (juce::KeyPress::tabKey))
    {
        closeEntry (true);
        return false;
    }

    // Edits happen at the end of the text; there is no caret to move. Control characters and
    // Command combinations add nothing. Once 24 characters are reached, another one takes the
    // place of the last, as the text is cut to 23 first.
    if (key.isKeyCode (juce::KeyPress::backspaceKey))
        entryText = entrySelected ? juce::String() : entryText.dropLastCharacters (1);
    else if (key.isKeyCode (juce::KeyPress::deleteKey))
        entryText = entrySelected ? juce::String() : entryText;
    else if (const auto character = key.getTextCharacter(); character >= ' ' && ! key.getModifiers().isCommandDown())
        entryText = (entrySelected ? juce::String() : entryText).substring (0, longestEntry - 1) + juce::String::charToString (character);

    // Any key but these ends the selection; none reaches the controls while the entry is open.
    entrySelected = false;
    return true;
}

//==============================================================================
void QuellorAudioProcessorEditor::controlFocusChanged()
{
    // A focus change edits no parameter, so it has to ask for a new frame itself.
    publishFrame();
}

double QuellorAudioProcessorEditor::getControlValue (int control) const
{
    return getRealValue (controlParameterId (control));
}

juce::String QuellorAudioProcessorEditor::getControlValueText (int control) const
{
    if (EditorControls::isKnob (control))
        return formatKnobValue (control);

    // One decimal, matching the finest keyboard step of 0.1 dB.
    if (EditorControls::isNode (control))
        return juce::String (getRealValue (controlParameterId (control)), 1) + " dB";

    return Controls::switchStateName (isDenoiseEnabled(), language);
}

juce::AccessibilityValueInterface::AccessibleValueRange QuellorAudioProcessorEditor::getControlRange (int control) const
{
    if (auto* parameter = processorRef.parameters.getParameter (controlParameterId (control)))
    {
        const auto& range = parameter->getNormalisableRange();
        // The limits are real values, in the same unit as getControlValue. An interval of 0 means
        // a continuous range, which offers no step size, so 1 stands in.
        return { { range.start, range.end }, range.interval > 0.0f ? static_cast<double> (range.interval) : 1.0 };
    }

    return {};
}

void QuellorAudioProcessorEditor::setControlValue (int control, double value)
{
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };

    // The value arrives in real units, the inverse of getControlValue; editInOneGesture expects it
    // normalised.
    if (auto* parameter = processorRef.parameters.getParameter (controlParameterId (control)))
        editInOneGesture (controlParameterId (control), parameter->convertTo0to1 (static_cast<float> (value)));
}

void QuellorAudioProcessorEditor::setControlValueFromText (int control, const juce::String& text)
{
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };
    auto* parameter = processorRef.parameters.getParameter (controlParameterId (control));

    // getValueForText already returns a normalised value, so it needs no convertTo0to1, unlike the
    // number in setControlValue.
    if (parameter != nullptr && startsWithNumber (text))
        editInOneGesture (controlParameterId (control), parameter->getValueForText (text));
}

void QuellorAudioProcessorEditor::pressControl (int control)
{
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };

    // A node has no press action: for one, only the frame is published.
    if (control == EditorControls::denoiseSwitch)
        toggleDenoise();
    else if (EditorControls::isKnob (control))
        openEntry (control);
}
