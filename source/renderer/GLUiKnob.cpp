/*
 * Draws a knob in two halves: a shadow and track that stay the same for any value, and the value
 * arc, body and pointer painted over them. Both halves need the same centre and radius to line up.
 * Later calls cover earlier ones, so the order of the draws is part of the look. Proportions scale
 * with the radius, while thicknesses, insets and blurs are fixed canvas units.
 */
#include "renderer/GLUi.h"

namespace
{
    const juce::Colour outerShadow { 0x4c3a352c };
    const juce::Colour track { 0xffcfcec9 };
    const juce::Colour trackOuterLine { 0xa6a9a8a3 };
    const juce::Colour trackInnerLine { 0xccfefdfb };
    const juce::Colour valueGlow { 0x332563eb };
    const juce::Colour valueArc { 0xff1d4ed8 };
    const juce::Colour valueHighlight { 0xf27cb2ff };
    const juce::Colour bodyShadow { 0x521c1a15 };
    const juce::Colour bodyFace { 0xfffefdfb };
    const juce::Colour bodyRim { 0xffc9c8c3 };
    const juce::Colour lowerRimShade { 0x291c1a15 };
    const juce::Colour upperRimLight { 0xf2fefdfb };
    const juce::Colour pointer { 0xff1c1a15 };
    const juce::Colour pointerLight { 0x59fefdfb };

    constexpr float quarterPi = 0.7853982f;

    constexpr float bodyProportion = 0.74f;
    constexpr float outerShadowProportion = 1.05f;
    constexpr float outerShadowBlur = 5.0f;
    constexpr float bodyShadowBlur = 3.0f;
    constexpr juce::Point<float> shadowOffset { 0.0f, 2.0f };

    constexpr float trackThickness = 5.0f;
    // Slightly less than half of trackThickness (2.3 against 2.5), so the two thin lines fall at
    // the track's edges.
    constexpr float trackLineInset = 2.3f;
    constexpr float trackLineThickness = 1.2f;
    constexpr float glowThickness = 10.0f;
    constexpr float highlightInset = 1.4f;
    constexpr float highlightThickness = 1.6f;

    constexpr float rimInset = 1.0f;
    constexpr float lowerRimThickness = 1.5f;
    constexpr float upperRimThickness = 2.0f;

    // Fractions of the body's radius, not the knob's: a radius of 40 gives a body of 29.6 and a
    // pointer from about 10.1 to 23.1 out from the centre.
    constexpr float pointerStart = 0.34f;
    constexpr float pointerEnd = 0.78f;
    constexpr float pointerThickness = 2.5f;
    constexpr float pointerLightThickness = 1.0f;
    constexpr juce::Point<float> pointerLightOffset { 0.0f, 1.0f };
}

void GLUi::drawKnobBackdrop (juce::Point<float> centre, float radius)
{
    const auto start = KnobGeometry::startAngle;
    const auto full = KnobGeometry::endAngleAtFull;

    drawShadow (ShapeGeometry::squareAround (centre, outerShadowProportion * radius), radius, outerShadow, outerShadowBlur, shadowOffset);

    drawArc (centre, radius, trackThickness, start, full, track);
    drawArc (centre, radius + trackLineInset, trackLineThickness, start, full, trackOuterLine);
    drawArc (centre, radius - trackLineInset, trackLineThickness, start, full, trackInnerLine);
}

void GLUi::drawKnob (juce::Point<float> centre, float radius, float value)
{
    const auto end = KnobGeometry::endAngle (value);
    const auto body = bodyProportion * radius;
    const auto start = KnobGeometry::startAngle;

    if (KnobGeometry::showsValueArc (value))
    {
        // The same sweep three times, widest first; in another order the glow would tint the arc
        // and the arc would hide the highlight.
        drawArc (centre, radius, glowThickness, start, end, valueGlow);
        drawArc (centre, radius, trackThickness, start, end, valueArc);
        drawArc (centre, radius - highlightInset, highlightThickness, start, end, valueHighlight);
    }

    drawShadow (ShapeGeometry::squareAround (centre, body), body, bodyShadow, bodyShadowBlur, shadowOffset);
    draw (ShapeGeometry::knobBody (centre, body, bodyFace, bodyRim));

    // With y growing downward, pi/4 points to the lower right. The light arc below negates both
    // angles, which mirrors this one across the horizontal axis.
    drawArc (centre, body - rimInset, lowerRimThickness, quarterPi, start, lowerRimShade);
    drawArc (centre, body - rimInset, upperRimThickness, -start, -quarterPi, upperRimLight);

    // A unit vector at the value's angle, so the pointer aims at the arc's end even when no arc is
    // shown.
    const juce::Point<float> direction { std::cos (end), std::sin (end) };
    const auto inner = centre + direction * (pointerStart * body);
    const auto outer = centre + direction * (pointerEnd * body);
    drawLine (inner, outer, pointerThickness, pointer);
    drawLine (inner + pointerLightOffset, outer + pointerLightOffset, pointerLightThickness, pointerLight);
}
