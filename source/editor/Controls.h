#pragma once

#include "editor/EditorFrame.h"
#include "renderer/GLUi.h"

/** The knobs and the denoise switch. */
namespace Controls
{
    /** Every fixed text the knobs and the switch draw, for the glyph atlas. */
    juce::StringArray texts();

    /** The name under knob `knob`: "阈值" or "Threshold", and so on. */
    juce::String knobName (int knob, Language language);

    /** The switch's name, "启用降噪" or "Denoise", and its state, "开"/"关" or "On"/"Off". */
    juce::String switchName (Language language);
    juce::String switchStateName (bool on, Language language);

    /** Where knob `knob`'s value text lies, which a click turns into a field to type in. */
    juce::Rectangle<float> valueBox (int knob);

    /** The switch's label with its state: "启用降噪 ON" or "Denoise OFF". */
    juce::String switchText (bool on, Language language);

    /** Where the switch's label lies: beside the thumb, which stands at the right when on and at the left when off. */
    juce::Rectangle<float> switchLabelArea (bool on);

    /** A knob's value as it reads under the knob, from the parameter's real value:
        "-40.0 dB", "4.5 : 1", "10 : 1", "3.00 ms", "25.0 ms", "150 ms". */
    juce::String formatKnobText (int knob, float value);

    /** What no value or hover changes under every knob (its shadow and track), for the static layer. */
    void paintKnobBackdrops (GLUi& g);

    /** Knob `index` with its hover ring, label and value text. */
    void paintKnob (GLUi& g, const EditorFrame& frame, int index);

    void paintDenoiseSwitch (GLUi& g, const EditorFrame& frame);

    /** The field over a knob's value while a value is typed for it. */
    void paintEntryField (GLUi& g, const EditorFrame& frame);

    /** The hovered knob's or the switch's name and value ("Threshold   -40.0 dB"); empty when
        neither is hovered or the hovered knob's value is being typed. */
    juce::String tooltipText (const EditorFrame& frame);

    /** The tooltip's box above its control for a text of the given width, kept on the canvas. */
    juce::Rectangle<float> tooltipBox (const EditorFrame& frame, float textWidth);

    void paintTooltip (GLUi& g, const EditorFrame& frame);
}
