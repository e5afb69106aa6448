/*
 * Links one control of the editor to the keyboard and to assistive technology, keeping no value of
 * its own. Key presses and focus changes go straight to the Owner. createAccessibilityHandler
 * presents the switch as a checkable button and the other controls as sliders, both reading and
 * writing through a ControlValue. After a value has changed, valueChanged notifies whoever is
 * reading it.
 */
#include "editor/ControlTarget.h"

namespace
{
    constexpr double checkedAbove = 0.5;

    // Holds no copy of the value: each read asks the owner afresh. The owner must outlive it.
    class ControlValue final : public juce::AccessibilityValueInterface
    {
    public:

        ControlValue (ControlTarget::Owner& o, int c) : owner (o), control (c) {}

        bool isReadOnly() const override { return false; }
        double getCurrentValue() const override { return owner.getControlValue (control); }
        juce::String getCurrentValueAsString() const override { return owner.getControlValueText (control); }
        void setValue (double newValue) override { owner.setControlValue (control, newValue); }
        void setValueAsString (const juce::String& text) override { owner.setControlValueFromText (control, text); }
        juce::AccessibilityValueInterface::AccessibleValueRange getRange() const override { return owner.getControlRange (control); }

    private:

        ControlTarget::Owner& owner;
        const int control;
    };

    /** The switch reads as checked while denoising is on. */
    class SwitchHandler final : public juce::AccessibilityHandler
    {
    public:

        SwitchHandler (ControlTarget& target, ControlTarget::Owner& o, int c, juce::AccessibilityActions switchActions)
            : AccessibilityHandler (target, juce::AccessibilityRole::toggleButton, std::move (switchActions),
                                    Interfaces { std::make_unique<ControlValue> (o, c) }),
              owner (o), control (c)
        {
        }

        juce::AccessibleState getCurrentState() const override
        {
            auto state = AccessibilityHandler::getCurrentState().withCheckable();
            return owner.getControlValue (control) > checkedAbove ? state.withChecked() : state;
        }

    private:

        ControlTarget::Owner& owner;
        const int control;
    };
}

int EditorControls::focusOrder (int control)
{
    // The range knob lies below the switch, in the denoising section.
    if (control == denoiseSwitch)
        return 5;

    if (control == denoiseSwitch - 1)
        return 6;

    // One is added because JUCE takes an order of 0 as none given. Knobs 0 to 3 get 1 to 4 and
    // nodes 6 to 21 get 7 to 22, leaving 5 and 6 for the cases above.
    return control + 1;
}

ControlTarget::ControlTarget (Owner& o, int c)
    : owner (o), control (c)
{
    setInterceptsMouseClicks (false, false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setExplicitFocusOrder (EditorControls::focusOrder (c));
}

void ControlTarget::valueChanged()
{
    // There is no handler while the component is in no window, hence the null test.
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

bool ControlTarget::keyPressed (const juce::KeyPress& key)
{
    // On false, JUCE offers the key to the parent component next.
    return owner.keyPressedOn (control, key);
}

void ControlTarget::focusGained (FocusChangeType)
{
    // The call names no control, so the owner has to find out for itself where the focus is now.
    owner.controlFocusChanged();
}

void ControlTarget::focusLost (FocusChangeType)
{
    owner.controlFocusChanged();
}

std::unique_ptr<juce::AccessibilityHandler> ControlTarget::createAccessibilityHandler()
{
    if (control == EditorControls::denoiseSwitch)
    {
        // The component owns its handler, so the captured this stays valid for both actions.
        juce::AccessibilityActions actions;
        actions.addAction (juce::AccessibilityActionType::press, [this] { owner.pressControl (control); });
        actions.addAction (juce::AccessibilityActionType::toggle, [this] { owner.pressControl (control); });
        return std::make_unique<SwitchHandler> (*this, owner, control, std::move (actions));
    }

    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::slider, juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces { std::make_unique<ControlValue> (owner, control) });
}
