/*
 * Draws a knob in two passes that share one centre and radius: a backdrop that no value changes,
 * then the face with all that follows the value. Angles are radians as std::cos and std::sin take
 * them; with y pointing down, they grow clockwise. The value arc and the pointer both take their
 * end from endAngle, which keeps them aligned. No state is kept between calls, and the backdrop
 * has to be painted first because the face goes over it.
 */
#include "editor/KnobLook.h"

namespace
{
    const juce::Colour knobOuterShadow { 0x4c3a352c };
    const juce::Colour knobTrack { 0xffcfcec9 };
    const juce::Colour knobTrackOuterLine { 0xa6a9a8a3 };
    const juce::Colour knobTrackInnerLine { 0xccfefdfb };
    const juce::Colour knobValueGlow { 0x332563eb };
    const juce::Colour knobValueArc { 0xff1d4ed8 };
    const juce::Colour knobValueHighlight { 0xf27cb2ff };
    const juce::Colour knobBodyShadow { 0x521c1a15 };
    const juce::Colour knobBodyFace { 0xfffefdfb };
    const juce::Colour knobBodyRim { 0xffc9c8c3 };
    const juce::Colour knobLowerRimShade { 0x291c1a15 };
    const juce::Colour knobUpperRimLight { 0xf2fefdfb };
    const juce::Colour knobPointer { 0xff1c1a15 };
    const juce::Colour knobPointerLight { 0x59fefdfb };

    constexpr float knobValueArcThreshold = 0.001f;
    constexpr float knobQuarterPi = 0.7853982f;

    constexpr float knobBodyProportion = 0.74f;
    constexpr float knobOuterShadowProportion = 1.05f;
    constexpr float knobOuterShadowBlur = 5.0f;
    constexpr float knobBodyShadowBlur = 3.0f;
    constexpr juce::Point<float> knobShadowOffset { 0.0f, 2.0f };

    // Thicknesses, insets, blurs and offsets are fixed amounts; only the values named as
    // proportions and the pointer's start and end scale with the knob.
    constexpr float knobTrackThickness = 5.0f;
    constexpr float knobTrackLineInset = 2.3f;
    constexpr float knobTrackLineThickness = 1.2f;
    constexpr float knobGlowThickness = 10.0f;
    constexpr float knobHighlightInset = 1.4f;
    constexpr float knobHighlightThickness = 1.6f;

    constexpr float knobRimInset = 1.0f;
    constexpr float knobLowerRimThickness = 1.5f;
    constexpr float knobUpperRimThickness = 2.0f;

    constexpr float knobPointerStart = 0.34f;
    constexpr float knobPointerEnd = 0.78f;
    constexpr float knobPointerThickness = 2.5f;
    constexpr float knobPointerLightThickness = 1.0f;
    constexpr juce::Point<float> knobPointerLightOffset { 0.0f, 1.0f };
}

float KnobLook::endAngle (float value)
{
    // Clamping first keeps the pointer on its track: 0.5 gives 2.356 + 0.5 * 4.712 = 4.712,
    // straight up, and 1.2 ends where 1 does.
    return startAngle + juce::jlimit (0.0f, 1.0f, value) * sweep;
}

bool KnobLook::showsValueArc (float value)
{
    return juce::jlimit (0.0f, 1.0f, value) > knobValueArcThreshold;
}

void KnobLook::paintBackdrop (GLUi& g, juce::Point<float> centre, float radius)
{
    const auto start = KnobLook::startAngle;
    const auto full = KnobLook::endAngleAtFull;

    g.drawShadow (ShapeGeometry::squareAround (centre, knobOuterShadowProportion * radius), radius, knobOuterShadow, knobOuterShadowBlur, knobShadowOffset);

    g.drawArc (centre, radius, knobTrackThickness, start, full, knobTrack);
    g.drawArc (centre, radius + knobTrackLineInset, knobTrackLineThickness, start, full, knobTrackOuterLine);
    g.drawArc (centre, radius - knobTrackLineInset, knobTrackLineThickness, start, full, knobTrackInnerLine);
}

void KnobLook::paintFace (GLUi& g, juce::Point<float> centre, float radius, float value)
{
    const auto end = KnobLook::endAngle (value);
    const auto body = knobBodyProportion * radius;
    const auto start = KnobLook::startAngle;

    if (KnobLook::showsValueArc (value))
    {
        // The glow, 10 thick, goes under the arc, 5 thick, so that it shows on both sides; the
        // highlight comes last or the arc would cover it.
        g.drawArc (centre, radius, knobGlowThickness, start, end, knobValueGlow);
        g.drawArc (centre, radius, knobTrackThickness, start, end, knobValueArc);
        g.drawArc (centre, radius - knobHighlightInset, knobHighlightThickness, start, end, knobValueHighlight);
    }

    g.drawShadow (ShapeGeometry::squareAround (centre, body), body, knobBodyShadow, knobBodyShadowBlur, knobShadowOffset);
    g.fillKnobBody (centre, body, knobBodyFace, knobBodyRim);

    // The shade runs from 45 to 135 degrees, the bottom quarter with y down; the light mirrors it
    // from -135 to -45 degrees across the top.
    g.drawArc (centre, body - knobRimInset, knobLowerRimThickness, knobQuarterPi, start, knobLowerRimShade);
    g.drawArc (centre, body - knobRimInset, knobUpperRimThickness, -start, -knobQuarterPi, knobUpperRimLight);

    const juce::Point<float> direction { std::cos (end), std::sin (end) };
    const auto inner = centre + direction * (knobPointerStart * body);
    const auto outer = centre + direction * (knobPointerEnd * body);
    g.drawLine (inner, outer, knobPointerThickness, knobPointer);
    // The offset points straight down whichever way the pointer turns, so the light seems to come
    // from one fixed direction.
    g.drawLine (inner + knobPointerLightOffset, outer + knobPointerLightOffset, knobPointerLightThickness, knobPointerLight);
}
