#pragma once

#include <juce_graphics/juce_graphics.h>

#include "dsp/LevelMaths.h"

#include <array>

/** Where everything sits on the 860 x 638 canvas. The pointer handlers hit-test
    the same rectangles the painters draw, so both read them from here. */
namespace EditorLayout
{
    inline constexpr int editorWidth = 860;
    inline constexpr int editorHeight = 638;

    /** The host may scale the editor between 75 % and 200 %, keeping its proportions. */
    inline constexpr double smallestScale = 0.75;
    inline constexpr double largestScale = 2.0;

    /** The editor's size at the scale a width gives, the width kept within the limits. */
    inline juce::Point<int> sizeForWidth (int width)
    {
        const auto w = juce::jlimit (juce::roundToInt (editorWidth * smallestScale), juce::roundToInt (editorWidth * largestScale), width);
        return { w, juce::roundToInt (static_cast<double> (w) * editorHeight / editorWidth) };
    }

    inline constexpr int numKnobs = 5;
    inline constexpr float knobRadius = 26.0f;
    inline constexpr float knobHitRadius = 32.0f;

    inline constexpr std::array<juce::Point<float>, numKnobs> knobCentres { { { 668.0f, 158.0f }, { 776.0f, 158.0f }, { 668.0f, 266.0f }, { 776.0f, 266.0f }, { 722.0f, 432.0f } } };

    inline const juce::Rectangle<float> logoBadge { 16.0f, 12.0f, 24.0f, 24.0f };
    inline const juce::Rectangle<float> sampleRateBadge { 690.0f, 13.0f, 76.0f, 22.0f };
    inline const juce::Rectangle<float> latencyBadge { 772.0f, 13.0f, 72.0f, 22.0f };
    inline const juce::Rectangle<float> gateSection { 16.0f, 54.0f, 828.0f, 278.0f };
    inline const juce::Rectangle<float> gateDisplay { 32.0f, 88.0f, 560.0f, 232.0f };
    inline const juce::Rectangle<float> spectralSection { 16.0f, 340.0f, 828.0f, 274.0f };
    inline const juce::Rectangle<float> spectrumDisplay { 32.0f, 374.0f, 560.0f, 226.0f };
    inline const juce::Rectangle<float> denoiseSwitch { 700.0f, 348.0f, 128.0f, 26.0f };
    inline const juce::Rectangle<float> reductionMeter { 700.0f, 500.0f, 44.0f, 84.0f };
    inline const juce::Rectangle<float> reductionLabel { 676.0f, 590.0f, 92.0f, 14.0f };
    inline const juce::Rectangle<float> footerLine { 0.0f, 618.0f, 860.0f, 16.0f };

    /** The spectrum display's plot: inset from the panel, below its legend row. */
    inline constexpr float plotSideInset = 18.0f;
    inline constexpr float plotTopInset = 30.0f;
    inline constexpr float plotVerticalTrim = 32.0f;
    inline constexpr float plotLegendRow = 14.0f;

    inline const juce::Rectangle<float> curvePlot {
        spectrumDisplay.getX() + plotSideInset,
        spectrumDisplay.getY() + plotTopInset,
        juce::jmax (spectrumDisplay.getWidth() - 2.0f * plotSideInset, 0.0f),
        juce::jmax (juce::jmax (spectrumDisplay.getHeight() - plotVerticalTrim, 0.0f) - plotLegendRow, 0.0f)
    };

    /** The level range of the curve plot and of the gate's transfer plot, dB, from
        LevelMaths::displayFloorDb up to 0 dB. */
    inline constexpr float levelSpanDb = 80.0f;

    inline constexpr float lowestNodeHz = 100.0f;
    inline constexpr float highestNodeHz = 10000.0f;
}
