#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's controls as the keyboard and assistive technology see them. */
namespace EditorControls
{
    /** Controls 0 to 4 are the knobs (by knob index), 5 the denoise switch, 6 to 21 the curve
        nodes (by node index). */
    inline constexpr int numControls = 22;
    inline constexpr int denoiseSwitch = 5;
    inline constexpr int firstNode = 6;

    inline constexpr bool isKnob (int control) { return control >= 0 && control < denoiseSwitch; }
    inline constexpr bool isNode (int control) { return control >= firstNode && control < numControls; }

    /** Where control `control` comes in the Tab order: the gate's four knobs, the switch and the
        range knob below it, then the nodes from low to high frequency. */
    int focusOrder (int control);
}

/** An invisible child of the editor over one control: it takes keyboard focus for that control
    and speaks for it to assistive technology, while the editor, under it, keeps every pointer
    event and draws everything. */
class ControlTarget final : public juce::Component
{
public:

    /** What a target asks of the editor about its control (message thread). */
    struct Owner
    {
        virtual ~Owner() = default;

        virtual bool keyPressedOn (int control, const juce::KeyPress& key) = 0;
        virtual void controlFocusChanged() = 0;

        /** The control's value: a knob's or node's real value, 0 or 1 for the switch. */
        virtual double getControlValue (int control) const = 0;
        virtual juce::String getControlValueText (int control) const = 0;
        virtual juce::AccessibilityValueInterface::AccessibleValueRange getControlRange (int control) const = 0;

        /** Each is one edit of the control's parameter, in a change gesture of its own. */
        virtual void setControlValue (int control, double value) = 0;
        virtual void setControlValueFromText (int control, const juce::String& text) = 0;
        virtual void pressControl (int control) = 0;
    };

    ControlTarget (Owner& owner, int control);

    int getControl() const noexcept { return control; }

    /** Tells assistive technology that the value it reads has changed. */
    void valueChanged();

    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

private:

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    Owner& owner;
    const int control;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ControlTarget)
};
