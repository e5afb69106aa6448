// The texts and geometry the painters compute before they draw, checked against
// values worked out by hand or in double precision.

#include <gtest/gtest.h>

#include "editor/Chrome.h"
#include "editor/Controls.h"
#include "editor/GateDisplay.h"
#include "editor/KnobLook.h"
#include "editor/Palette.h"
#include "editor/SpectrumDisplay.h"
#include "renderer/Utf8Text.h"

#include <cmath>

namespace
{
    // Points running right from x = 50 at a fixed spacing. The y values step through 0, 7, 1, 8, 2
    // and so on above 400, so neighbours never share a height and thirteen in a row all differ. A
    // point that is dropped, moved or swapped therefore shows up in the comparisons.
    SpectrumDisplay::Points evenlySpaced (size_t count, float spacing)
    {
        SpectrumDisplay::Points points;

        for (size_t i = 0; i < count; ++i)
            points.push_back ({ 50.0f + spacing * static_cast<float> (i), 400.0f + static_cast<float> ((i * 7) % 13) });

        return points;
    }
}

TEST (EditorTexts, KnobValuesUseTheirDecimalsAndUnits)
{
    struct Case
    {
        int knob;
        float value;
        const char* text;
    };

    // Knob 1 drops its decimal only when the value is a whole number from 10 up: 10 reads "10 : 1"
    // but 12.5 keeps its half. Knob 2 goes from two decimals to one at 10. Knob 3 cuts the
    // fraction off instead of rounding, so 150.9 reads 150.
    for (const auto& c : { Case { 0, -40.0f, "-40.0 dB" }, Case { 0, -80.0f, "-80.0 dB" }, Case { 1, 4.5f, "4.5 : 1" },
                           Case { 1, 9.9f, "9.9 : 1" }, Case { 1, 10.0f, "10 : 1" }, Case { 1, 12.5f, "12.5 : 1" },
                           Case { 1, 100.0f, "100 : 1" }, Case { 2, 0.1f, "0.10 ms" }, Case { 2, 9.99f, "9.99 ms" },
                           Case { 2, 10.0f, "10.0 ms" }, Case { 3, 10.0f, "10 ms" }, Case { 3, 150.9f, "150 ms" },
                           Case { 3, 2000.0f, "2000 ms" }, Case { 4, 12.0f, "12.0 dB" }, Case { 4, 0.0f, "0.0 dB" } })
        EXPECT_EQ (Controls::formatKnobText (c.knob, c.value), juce::String (c.text)) << c.knob << " " << c.value;
}

TEST (EditorTexts, BadgesShowTheRateInKilohertzAndTheLatencyInMilliseconds)
{
    EXPECT_EQ (Chrome::sampleRateBadgeText (48000.0), "48.0 kHz");
    // 128 samples at 48000 Hz last 128 / 48000 = 2.667 ms, shown as 2.7; at 44100 Hz they last
    // 2.902 ms, shown as 2.9.
    EXPECT_EQ (Chrome::latencyBadgeText (128, 48000.0, Language::chinese), utf8 ("延迟 2.7 ms"));
    EXPECT_EQ (Chrome::latencyBadgeText (128, 48000.0, Language::english), "Lat. 2.7 ms");
    EXPECT_EQ (Chrome::sampleRateBadgeText (44100.0), "44.1 kHz");
    EXPECT_EQ (Chrome::latencyBadgeText (128, 44100.0, Language::chinese), utf8 ("延迟 2.9 ms"));

    // Before the host has prepared the plug-in there is nothing to show, not a rate of 0.
    EXPECT_EQ (Chrome::sampleRateBadgeText (0.0), utf8 ("—"));
    // A rate of 0 has to be caught before the division by it. The label stays and a dash takes the
    // place of the number, whatever the sample count.
    EXPECT_EQ (Chrome::latencyBadgeText (128, 0.0, Language::chinese), utf8 ("延迟 —"));
    EXPECT_EQ (Chrome::latencyBadgeText (0, 0.0, Language::english), utf8 ("Lat. —"));
}

TEST (EditorTexts, TooltipShowsTheNodeFrequencyAndLevel)
{
    // From the kilohertz range up the frequency has one decimal, below it is rounded to a whole
    // number: 1166 gives 1.2 kHz and 184.7 gives 185 Hz.
    EXPECT_EQ (SpectrumDisplay::tooltipText (1166.0f, -60.0f), "1.2 kHz   -60.0 dB");
    EXPECT_EQ (SpectrumDisplay::tooltipText (184.7f, -35.5f), "185 Hz   -35.5 dB");
    EXPECT_EQ (SpectrumDisplay::tooltipText (10000.0f, 0.0f), "10.0 kHz   0.0 dB");
}

TEST (SpectrumGeometry, TooltipBoxStaysInsideThePanelAtBothEdges)
{
    // The box is the text plus 18 units wide, here 100. Centred on x = 50 it would start at 0, so
    // it is pushed right until its left edge is at 38.
    const auto textWidth = 82.0f;
    const auto width = textWidth + 18.0f;

    const auto left = SpectrumDisplay::tooltipBox (50.0f, 539.0f, textWidth);
    EXPECT_FLOAT_EQ (left.getX(), 38.0f);
    EXPECT_FLOAT_EQ (left.getY(), 505.0f);
    EXPECT_FLOAT_EQ (left.getWidth(), width);
    EXPECT_FLOAT_EQ (left.getHeight(), 20.0f);

    // Centred on 574 the box would end at 624, so it is held at 586. Its top normally lies 34
    // units above the point, as in 450 to 416; here that would be 370, and it stops at 380.
    const auto right = SpectrumDisplay::tooltipBox (574.0f, 404.0f, textWidth);
    EXPECT_FLOAT_EQ (right.getRight(), 586.0f);
    EXPECT_FLOAT_EQ (right.getY(), 380.0f);

    const auto middle = SpectrumDisplay::tooltipBox (300.0f, 450.0f, textWidth);
    EXPECT_FLOAT_EQ (middle.getCentreX(), 300.0f);
    EXPECT_FLOAT_EQ (middle.getY(), 416.0f);
}

TEST (SpectrumGeometry, LegendEndsTenUnitsInsideThePanel)
{
    // Each entry takes its text width plus 33 units, the last one included. The sum is 188.5 + 132
    // = 320.5, so the legend starts at 261.5.
    const std::vector<float> widths { 36.0f, 80.5f, 27.0f, 45.0f };
    const auto total = (36.0f + 33.0f) + (80.5f + 33.0f) + (27.0f + 33.0f) + (45.0f + 33.0f);
    EXPECT_FLOAT_EQ (SpectrumDisplay::legendStart (widths), 582.0f - total);
}

TEST (SpectrumGeometry, FrequencyAxisIsLogarithmicFrom100HzTo10kHz)
{
    struct Case
    {
        float hz;
        double x;
    };

    // Two decades share 524 units, 262 each, which puts 1000 Hz at 312 and 375 Hz near 200.4.
    // Frequencies beyond either end are clamped to it: 50 Hz lands on 50 and 20 kHz on 574.
    for (const auto& c : { Case { 100.0f, 50.0 }, Case { 10000.0f, 574.0 }, Case { 1000.0f, 312.0 }, Case { 50.0f, 50.0 },
                           Case { 20000.0f, 574.0 }, Case { 375.0f, 50.0 + 524.0 * std::log10 (3.75) / 2.0 } })
        EXPECT_NEAR (SpectrumDisplay::frequencyToX (c.hz), c.x, 1.0e-3) << c.hz;

    // The level axis is linear at 2.25 units per dB, so -40 dB lies 90 units below the top. It
    // reaches its bottom, 584, at -80 dB, and -100 dB is clamped there.
    EXPECT_FLOAT_EQ (SpectrumDisplay::levelToY (0.0f), 404.0f);
    EXPECT_FLOAT_EQ (SpectrumDisplay::levelToY (-100.0f), 584.0f);
    EXPECT_FLOAT_EQ (SpectrumDisplay::levelToY (-40.0f), 494.0f);
}

TEST (SpectrumGeometry, ThinningKeepsEveryStepAndRepeatsTheLastPoint)
{
    // With 300 points the step is 1 and all of them are kept, yet the last is still appended,
    // which makes 301 with a duplicate at the end.
    const auto three = evenlySpaced (300, 1.0f);
    const auto thinned = SpectrumDisplay::thinPoints (three);
    ASSERT_EQ (thinned.size(), 301u);
    EXPECT_EQ (thinned[299], three[299]);
    EXPECT_EQ (thinned[300], three[299]);

    // With 600 points every second one is kept, the last of these being 598. Without the appended
    // point 599 the curve would stop short of its end.
    const auto six = evenlySpaced (600, 1.0f);
    const auto halved = SpectrumDisplay::thinPoints (six);
    ASSERT_EQ (halved.size(), 301u);
    EXPECT_EQ (halved[1], six[2]);
    EXPECT_EQ (halved[299], six[598]);
    EXPECT_EQ (halved[300], six[599]);

    // A list this short comes back as it is, without the repeated last point.
    const auto few = evenlySpaced (280, 1.0f);
    EXPECT_EQ (SpectrumDisplay::thinPoints (few).size(), 280u);
}

TEST (SpectrumGeometry, CatmullRomAddsAThirdOfTheSpacingPerSegmentAndPassesThroughThePoints)
{
    struct Case
    {
        size_t count;
        float spacing;
        int steps;
    };

    // 524 / 29 / 3 is about 6.02; a spacing of 7.5 gives 2.5, which rounds to even 2; 10.5 gives 3.5, which rounds to 4;
    // 30 would give 10, capped at 6; 4.5 gives 1.5, rounded to 2; 3 gives 1, which leaves the points as they are.
    for (const auto& c : { Case { 30, 524.0f / 29.0f, 6 }, Case { 10, 7.5f, 2 }, Case { 10, 10.5f, 4 }, Case { 5, 30.0f, 6 },
                           Case { 10, 4.5f, 2 }, Case { 10, 3.0f, 1 } })
    {
        const auto points = evenlySpaced (c.count, c.spacing);
        const auto curve = SpectrumDisplay::catmullRomSmooth (points);
        // Each segment adds its steps to the one starting point: 30 points at 6 steps give 1 + 29
        // * 6 = 175. Original point i then sits at index i * steps, where the spline must pass
        // through it.
        ASSERT_EQ (curve.size(), 1 + (c.count - 1) * static_cast<size_t> (c.steps)) << c.spacing;

        for (size_t i = 0; i < c.count; ++i)
        {
            EXPECT_NEAR (curve[i * static_cast<size_t> (c.steps)].x, points[i].x, 1.0e-3f);
            EXPECT_NEAR (curve[i * static_cast<size_t> (c.steps)].y, points[i].y, 1.0e-3f);
        }
    }

    // Two points are returned untouched, although a spacing of 100 would otherwise ask for the
    // full 6 steps.
    EXPECT_EQ (SpectrumDisplay::catmullRomSmooth (evenlySpaced (2, 100.0f)).size(), 2u);
}

TEST (SpectrumGeometry, CatmullRomMidpointMatchesTheCubic)
{
    const SpectrumDisplay::Points points { { 0.0f, 0.0f }, { 30.0f, 10.0f }, { 60.0f, -20.0f }, { 90.0f, 5.0f } };
    const auto curve = SpectrumDisplay::catmullRomSmooth (points);
    ASSERT_EQ (curve.size(), 1u + 3u * 6u);

    // Middle segment at t = 0.5: 0.5 (2 p1 + (p2 - p0) t + (2 p0 - 5 p1 + 4 p2 - p3) t^2 + (-p0 + 3 p1 - 3 p2 + p3) t^3).
    const auto cubic = [] (double p0, double p1, double p2, double p3, double t) {
        return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t + (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * t * t * t);
    };

    // A spacing of 30 gives 6 steps per segment, so index 9 is three steps into the second
    // segment, t = 3 / 6. The cubic gives x = 45 and y = -5.9375 there.
    EXPECT_NEAR (curve[9].x, cubic (0.0, 30.0, 60.0, 90.0, 0.5), 1.0e-4);
    EXPECT_NEAR (curve[9].y, cubic (0.0, 10.0, -20.0, 5.0, 0.5), 1.0e-4);
}

TEST (GateGeometry, ReductionBarHangs77UnitsAtFullScale)
{
    // The bar grows by 77 / 24 units per dB, so 6 dB gives 19.25. It is full at 24 dB and stays
    // there at 30. A reduction of 0.4 dB would be about 1.3 units high but draws nothing.
    EXPECT_FLOAT_EQ (GateDisplay::reductionBarHeight (-6.0f), 19.25f);
    EXPECT_FLOAT_EQ (GateDisplay::reductionBarHeight (-30.0f), 77.0f);
    EXPECT_FLOAT_EQ (GateDisplay::reductionBarHeight (-24.0f), 77.0f);
    EXPECT_FLOAT_EQ (GateDisplay::reductionBarHeight (-0.4f), 0.0f);
    EXPECT_FLOAT_EQ (GateDisplay::reductionBarHeight (0.0f), 0.0f);
}

TEST (EditorColours, SpectrumRampRunsFromBlueToVioletAtAlpha095)
{
    // The ramp has its stops at 0, 0.45, 0.78 and 1, and must return the palette colour exactly at
    // each. 0.225 is halfway between the first two, hence the even mix of blue and cyan.
    EXPECT_EQ (EditorDrawing::spectrumColourAt (0.0f), Palette::blue.withAlpha (0.95f));
    EXPECT_EQ (EditorDrawing::spectrumColourAt (0.45f), Palette::cyan.withAlpha (0.95f));
    EXPECT_EQ (EditorDrawing::spectrumColourAt (0.78f), Palette::indigo.withAlpha (0.95f));
    EXPECT_EQ (EditorDrawing::spectrumColourAt (1.0f), Palette::violet.withAlpha (0.95f));
    EXPECT_EQ (EditorDrawing::spectrumColourAt (0.225f).getARGB(), Palette::blue.interpolatedWith (Palette::cyan, 0.5f).withAlpha (0.95f).getARGB());
}

TEST (EditorKnob, ValueIsClampedAndTheSweepRunsThreeQuartersOfATurn)
{
    const auto pi = juce::MathConstants<float>::pi;

    // The angle is 0.75 pi plus the value times 1.5 pi, so 0.5 ends at 1.5 pi. Values outside 0 to
    // 1 are clamped first and cannot turn the knob past its stops.
    EXPECT_NEAR (KnobLook::endAngle (-1.0f), 0.75f * pi, 1.0e-5f);
    EXPECT_NEAR (KnobLook::endAngle (0.0f), 0.75f * pi, 1.0e-5f);
    EXPECT_NEAR (KnobLook::endAngle (0.5f), 1.5f * pi, 1.0e-5f);
    EXPECT_NEAR (KnobLook::endAngle (1.0f), 2.25f * pi, 1.0e-5f);
    EXPECT_NEAR (KnobLook::endAngle (2.0f), 2.25f * pi, 1.0e-5f);

    EXPECT_FALSE (KnobLook::showsValueArc (-1.0f));
    EXPECT_FALSE (KnobLook::showsValueArc (0.0f));
    // The arc needs a value above 0.001, not merely above zero; at 0.001 itself it is still
    // hidden.
    EXPECT_FALSE (KnobLook::showsValueArc (0.001f));
    EXPECT_TRUE (KnobLook::showsValueArc (0.002f));
    EXPECT_TRUE (KnobLook::showsValueArc (2.0f));
}
