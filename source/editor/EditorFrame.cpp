/*
 * Decides whether two frames would give the same picture, so that an unchanged one need not be
 * painted again. Settings, pointer state and texts must match exactly, while metered levels and
 * curves may differ by a tiny tolerance. looksLike joins all the tests and stops at the first
 * difference.
 */
#include "editor/EditorFrame.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Far below a pixel on any of the level axes; the smoothing in the timer creeps towards a
    // steady level by ever smaller steps, which must not keep the editor drawing.
    constexpr float imperceptibleDb = 0.001f;

    bool sameLevel (float a, float b)
    {
        // The tolerance holds for one pair only: steps of 0.0004 dB each pass, yet three of them
        // add up to 0.0012 and differ from the start. A NaN on either side counts as different.
        return std::abs (a - b) <= imperceptibleDb;
    }

    template <typename Array>
    bool sameLevels (const Array& a, const Array& b, int count)
    {
        // Both arrays must hold at least count entries; a count of 0 compares as equal.
        return std::equal (a.begin(), a.begin() + count, b.begin(), sameLevel);
    }
}

bool EditorFrame::looksLike (const EditorFrame& other) const
{
    // A field added to the frame needs a test here, or a change to it alone goes unnoticed.
    // binCount must be compared before the bin arrays, since its value then bounds both sides;
    // entries past it are ignored. Noise levels count only while tracked.
    return knobValues == other.knobValues
        && knobRealValues == other.knobRealValues
        && nodeDb == other.nodeDb
        && denoiseEnabled == other.denoiseEnabled
        && language == other.language
        && juce::exactlyEqual (sampleRate, other.sampleRate)
        && latencySamples == other.latencySamples
        && hoverKnob == other.hoverKnob
        && dragKnob == other.dragKnob
        && hoverNode == other.hoverNode
        && dragNode == other.dragNode
        && switchHover == other.switchHover
        && switchPressed == other.switchPressed
        && focusedControl == other.focusedControl
        && entryKnob == other.entryKnob
        && entryText == other.entryText
        && entrySelected == other.entrySelected
        && menuOpen == other.menuOpen
        && menuTopLeft == other.menuTopLeft
        && menuHoverItem == other.menuHoverItem
        && learning == other.learning
        && learningTenthsLeft == other.learningTenthsLeft
        && unsteadyCapture == other.unsteadyCapture
        && sameLevel (levelDb, other.levelDb)
        && sameLevel (reductionDb, other.reductionDb)
        && juce::exactlyEqual (gateFloorDb, other.gateFloorDb)
        && sameLevels (inputHistoryDb, other.inputHistoryDb, historyLength)
        && sameLevels (outputHistoryDb, other.outputHistoryDb, historyLength)
        && binCount == other.binCount
        && std::equal (binHz.begin(), binHz.begin() + binCount, other.binHz.begin())
        && sameLevels (spectrumDb, other.spectrumDb, binCount)
        && sameLevels (gainDb, other.gainDb, binCount)
        && noiseTracked == other.noiseTracked
        && (! noiseTracked || sameLevels (noiseDb, other.noiseDb, binCount));
}
