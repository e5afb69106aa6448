#pragma once

#include "renderer/GLUi.h"

/** How a knob looks: its colours and proportions, drawn from the renderer's shapes. */
namespace KnobLook
{
    /** The knob's fixed sweep: 270 degrees clockwise from the lower left. */
    inline constexpr float startAngle = 2.3561945f;
    inline constexpr float endAngleAtFull = 7.0685835f;
    inline constexpr float sweep = 4.712389f;

    /** Angle of the pointer and of the value arc's end for a value clamped to 0..1. */
    float endAngle (float value);

    /** A value this close to 0 shows no value arc. */
    bool showsValueArc (float value);

    /** The parts of a knob that no value changes: its outer shadow and its track. */
    void paintBackdrop (GLUi& g, juce::Point<float> centre, float radius);

    /** The rest of a knob, over its backdrop. @param value  0..1, clamped */
    void paintFace (GLUi& g, juce::Point<float> centre, float radius, float value);
}
