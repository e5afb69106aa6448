#pragma once

#include <juce_core/juce_core.h>

/** The texts of the knobs and the switch. */
namespace Controls
{
    /** A knob's value as it reads under the knob, from the parameter's real value:
        "-40.0 dB", "4.5 : 1", "10 : 1", "3.00 ms", "25.0 ms", "150 ms". */
    juce::String formatKnobText (int knob, float value);
}
