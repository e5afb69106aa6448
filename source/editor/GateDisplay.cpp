/*
 * Draws the gate's panel, with a strip of level histories above a transfer plot, and the separate
 * reduction meter. paintBackdrop lays down the panel, grid and labels, which depend on no frame;
 * paint then puts the curves of one EditorFrame on top, so it has to come second. Both build the
 * same Geometry from the panel, which keeps grid, curve and marker aligned. The meter takes its
 * bar from reductionBarHeight and its label from reductionText.
 */
#include "editor/GateDisplay.h"

#include "dsp/GateGainComputer.h"
#include "editor/EditorLayout.h"
#include "editor/Palette.h"
#include "renderer/Utf8Text.h"

namespace
{
    const auto& panel = EditorLayout::gateDisplay;

    constexpr float gateClipInset = 4.0f;
    constexpr float sideInset = 16.0f;
    constexpr float verticalTrim = 28.0f;
    constexpr float stripTopInset = 14.0f;
    constexpr float maxStripHeight = 36.0f;
    constexpr float maxStripGap = 10.0f;
    constexpr float stripFloorDb = -60.0f;
    constexpr float stripSpanDb = 60.0f;

    /** Where the parts of the gate display lie, derived from its panel. */
    struct Geometry
    {
        // Each member uses those above it, so their order must stay. The strip takes its height
        // first, then the gap, and the plot gets the rest; the limits keep heights from going
        // negative in a small panel. With the present panel x0 = 48, w = 528, u = 204, hs = 36, yb
        // = 138, yt = 148, hp = 158 and yp = 306.
        float x0 = panel.getX() + sideInset;
        float w = juce::jmax (panel.getWidth() - 2.0f * sideInset, 0.0f);
        float u = juce::jmax (panel.getHeight() - verticalTrim, 0.0f);
        float hs = juce::jmin (u, maxStripHeight);
        float yb = panel.getY() + stripTopInset + hs;
        float g = juce::jmin (u - hs, maxStripGap);
        float yt = yb + g;
        float hp = u - hs - g;
        float yp = yt + hp;

        // Maps the plot's 80 dB to 0..1 for both axes, with levels outside pinned to the edge. For
        // -40 dB t is 0.5, so x gives 48 + 264 = 312 and y gives 306 - 79 = 227.
        float t (float db) const { return juce::jlimit (0.0f, 1.0f, (db - LevelMaths::displayFloorDb) / EditorLayout::levelSpanDb); }
        float x (float db) const { return x0 + w * t (db); }
        float y (float db) const { return yp - hp * t (db); }
        // The strip has a shorter range than the plot: -30 dB lies at 138 - 18 = 120, and anything
        // at or below -60 dB rests on the baseline.
        float yh (float db) const { return yb - hs * juce::jlimit (0.0f, 1.0f, (db - stripFloorDb) / stripSpanDb); }
    };

    constexpr std::array<int, 5> gridLevels { -80, -60, -40, -20, 0 };
    // A label hangs below its line, so one for -80 would fall under the plot, into the row of the
    // threshold marker's label.
    constexpr std::array<int, 4> labelledLevels { 0, -20, -40, -60 };
    constexpr float gateLineThickness = 1.0f;
    constexpr float gateLabelSize = 9.0f;
    constexpr float labelInset = 3.0f;
    constexpr float labelDrop = 1.0f;
    constexpr float labelWidth = 26.0f;
    constexpr float gateLabelHeight = 9.0f;
    constexpr float separatorDrop = 5.0f;

    constexpr int curveStepsPerDb = 1;
    constexpr float curveGlowThickness = 8.0f;
    constexpr float curveGlowAlpha = 0.16f;
    constexpr float curveThickness = 2.2f;

    constexpr float dashLength = 4.0f;
    constexpr float dashGap = 4.0f;
    constexpr float markerThickness = 1.2f;
    constexpr float markerAlpha = 0.8f;
    constexpr float markerLabelHalfWidth = 24.0f;
    constexpr float markerLabelGap = 2.0f;
    constexpr float markerLabelHeight = 10.0f;
    constexpr float markerLabelAlpha = 0.9f;

    constexpr float dotHaloRadius = 9.0f;
    constexpr float dotHaloAlpha = 0.16f;
    constexpr float dotRadius = 4.0f;
    constexpr float dotRingThickness = 2.0f;
    constexpr float dotCentreRadius = 1.6f;

    constexpr float beforeTopAlpha = 0.16f;
    constexpr float beforeBottomAlpha = 0.02f;
    constexpr float beforeThickness = 1.1f;
    constexpr float beforeAlpha = 0.32f;
    constexpr float afterTopAlpha = 0.55f;
    constexpr float afterBottomAlpha = 0.04f;
    constexpr float afterThickness = 1.6f;
    constexpr float afterAlpha = 0.95f;
    constexpr float gateSheenAlpha = 0.05f;

    // The reduction meter: a well in a small bezel, filled from the top by the mean attenuation.
    const auto& meter = EditorLayout::reductionMeter;
    // The reduction at which the bar fills the well: 12 dB fills half of it, and more than 24
    // looks the same as 24.
    constexpr float fullScaleDb = 24.0f;
    // A share of full scale: up to 0.48 dB the well stays empty.
    constexpr float smallestFill = 0.02f;
    constexpr float meterCorner = 8.0f;
    constexpr float meterShadowAlpha = 0.32f;
    constexpr float meterShadowBlur = 4.0f;
    constexpr juce::Point<float> meterShadowOffset { 0.0f, -1.0f };
    const juce::Colour bezelLeft { 0xffb6b5b0 };
    const juce::Colour bezelRight { 0xfff4f3ef };
    const juce::Colour wellFace { 0xffe9e8e4 };
    constexpr float wellInset = 1.5f;
    constexpr float wellCorner = 7.0f;
    constexpr float gateRimInset = 0.5f;
    constexpr float rimAlpha = 0.55f;
    constexpr float barInset = 3.5f;
    constexpr float gateBarCorner = 5.0f;
    constexpr float barShadowAlpha = 0.4f;
    constexpr float barShadowBlur = 3.0f;
    constexpr juce::Point<float> barShadowOffset { 0.0f, 1.0f };
    // These and the edge positions below are canvas coordinates, not insets. They fit inside the
    // bar, which runs from 703.5 to 740.5, and must be moved by hand if reductionMeter moves.
    constexpr float glossLeft = 706.0f;
    constexpr float glossWidth = 32.0f;
    constexpr float glossMaxHeight = 9.0f;
    constexpr float glossCorner = 4.0f;
    constexpr float glossAlpha = 0.38f;
    constexpr float edgeLeft = 705.5f;
    constexpr float edgeRight = 738.5f;
    constexpr float edgeLift = 0.6f;
    constexpr float edgeAlpha = 0.65f;
    constexpr float meterLabelSize = 9.0f;

    constexpr EditorText thresholdMarker { "阈值", "Threshold" };
    constexpr EditorText reductionPrefix { "衰减量", "Reduction" };

}

namespace
{
    /** The transfer curve, the dashed threshold marker with its label and the dot at the current level. */
    void paintTransferPlot (GLUi& g, const EditorFrame& frame)
    {
        const Geometry geo;
        const auto threshold = frame.thresholdDb();
        const auto ratio = frame.ratio();
        const auto floorDb = frame.gateFloorDb;

        std::vector<juce::Point<float>> curve;
        std::vector<juce::Colour> colours;

        // Counting in whole dB reaches 0 exactly and gives 81 points, both ends included.
        for (auto db = static_cast<int> (LevelMaths::displayFloorDb); db <= 0; db += curveStepsPerDb)
        {
            const auto d = static_cast<float> (db);
            curve.push_back ({ geo.x (d), geo.y (GateGainComputer::transferDb (d, threshold, ratio, floorDb)) });
            // Pushed together with its point, since the coloured polyline takes one colour for
            // each point.
            colours.push_back (EditorDrawing::spectrumColourAt (geo.t (d)));
        }

        // The wide, faint glow goes down first so that the sharp line stays on top of it.
        g.drawPolyline (curve, curveGlowThickness, Palette::blue.withAlpha (curveGlowAlpha));
        g.drawPolylineColoured (curve, curveThickness, colours);

        // A threshold outside the plot's range puts the marker on its edge.
        const auto xt = geo.x (threshold);
        g.drawDashedLine ({ xt, geo.yt }, { xt, geo.yp }, dashLength, dashGap, markerThickness, Palette::amber.withAlpha (markerAlpha));
        g.drawText (thresholdMarker.in (frame.language), { xt - markerLabelHalfWidth, geo.yp + markerLabelGap, 2.0f * markerLabelHalfWidth, markerLabelHeight },
                    juce::Justification::centred, gateLabelSize, Palette::amber.withAlpha (markerLabelAlpha), false);

        const auto level = frame.levelDb;
        // Uses the same transfer function and settings as the curve, so the dot rides on it as the
        // level changes.
        const juce::Point<float> dot { geo.x (level), geo.y (GateGainComputer::transferDb (level, threshold, ratio, floorDb)) };
        g.fillCircle (dot, dotHaloRadius, Palette::cyan.withAlpha (dotHaloAlpha));
        // The screen-coloured disc hides the curve behind the dot before the ring and centre are
        // drawn. The ring is a square whose corner radius is half its side, which makes it a
        // circle.
        g.fillCircle (dot, dotRadius, Palette::screen);
        g.strokeRoundedRect ({ dot.x - dotRadius, dot.y - dotRadius, 2.0f * dotRadius, 2.0f * dotRadius }, dotRadius, dotRingThickness, Palette::cyan);
        g.fillCircle (dot, dotCentreRadius, Palette::mist);
    }

    /** The strip of input and output levels over the last 220 ticks, oldest at the left. */
    void paintHistories (GLUi& g, const EditorFrame& frame)
    {
        const Geometry geo;
        constexpr auto historyLength = EditorFrame::historyLength;
        std::vector<juce::Point<float>> before, after;
        before.reserve (historyLength);
        after.reserve (historyLength);
        // Divided by the gaps between points, not by the points: 220 values have 219 gaps of about
        // 2.41, which puts the oldest on the left edge and the newest on the right.
        const auto columnWidth = geo.w / static_cast<float> (historyLength - 1);

        for (size_t i = 0; i < static_cast<size_t> (historyLength); ++i)
        {
            const auto x = geo.x0 + static_cast<float> (i) * columnWidth;
            before.push_back ({ x, geo.yh (frame.inputHistoryDb[i]) });
            after.push_back ({ x, geo.yh (frame.outputHistoryDb[i]) });
        }

        // The input goes first and the output over it, so the pale area left showing above the
        // blue is what the gate took away. Each fill precedes its own line to keep the outline
        // crisp.
        g.fillUnderCurve (before, geo.yb, Palette::mist.withAlpha (beforeTopAlpha), Palette::mist.withAlpha (beforeBottomAlpha));
        g.drawPolyline (before, beforeThickness, Palette::mist.withAlpha (beforeAlpha));
        g.fillUnderCurve (after, geo.yb, Palette::blue.withAlpha (afterTopAlpha), Palette::blue.withAlpha (afterBottomAlpha));
        g.drawPolyline (after, afterThickness, Palette::cyan.withAlpha (afterAlpha));
    }
}

namespace GateDisplay
{
    juce::StringArray texts()
    {
        return bothForms ({ thresholdMarker, reductionPrefix });
    }

    juce::String reductionText (float reductionDb, Language language)
    {
        // What rounds to 0.0 reads 0.0, never -0.0.
        const auto shown = std::abs (reductionDb) < 0.05f ? 0.0f : reductionDb;
        // With one decimal, -6.04 in English reads "Reduction -6.0 dB".
        return reductionPrefix.in (language) + " " + juce::String (shown, 1) + " dB";
    }

    float reductionBarHeight (float reductionDb)
    {
        // The sign is dropped, so a reduction given as -6 or 6 draws the same bar: 6 / 24 = 0.25
        // of the 77 unit well, or 19.25.
        const auto fill = juce::jmin (std::abs (reductionDb) / fullScaleDb, 1.0f);
        const auto wellHeight = meter.getHeight() - 2.0f * barInset;
        return fill > smallestFill ? juce::jmax (wellHeight * fill, 0.0f) : 0.0f;
    }

    void paintBackdrop (GLUi& g)
    {
        const Geometry geo;

        EditorDrawing::drawDisplayPanel (g, panel);
        // Every pushClip here needs its popClip before returning, or later painting would be cut
        // to this panel.
        g.pushClip (panel.reduced (gateClipInset));

        for (const auto db : gridLevels)
        {
            // One fraction serves both axes, so input and output share a scale and equal levels
            // lie on the plot's diagonal.
            const auto t = geo.t (static_cast<float> (db));
            g.drawLine ({ geo.x0 + geo.w * t, geo.yt }, { geo.x0 + geo.w * t, geo.yp }, gateLineThickness, Palette::gridLine);
            g.drawLine ({ geo.x0, geo.yp - geo.hp * t }, { geo.x0 + geo.w, geo.yp - geo.hp * t }, gateLineThickness, Palette::gridLine);
        }

        for (const auto db : labelledLevels)
            g.drawText (juce::String (db), { geo.x0 + labelInset, geo.y (static_cast<float> (db)) + labelDrop, labelWidth, gateLabelHeight },
                        juce::Justification::centredLeft, gateLabelSize, Palette::axisGrey, false);

        // Runs through the middle of the 10 unit gap between the strip and the plot.
        g.drawLine ({ geo.x0, geo.yb + separatorDrop }, { geo.x0 + geo.w, geo.yb + separatorDrop }, gateLineThickness, Palette::gridLine);
        g.popClip();
    }

    void paint (GLUi& g, const EditorFrame& frame)
    {
        g.pushClip (panel.reduced (gateClipInset));
        paintTransferPlot (g, frame);
        paintHistories (g, frame);
        g.popClip();
        // Drawn after the clip is lifted and last of all, so the sheen lies over the curves and
        // may reach the panel's full edge.
        EditorDrawing::drawDisplaySheen (g, panel, gateSheenAlpha);
    }

    void paintReductionMeter (GLUi& g, const EditorFrame& frame)
    {
        const auto reduction = frame.reductionDb;

        // Painted from back to front: shadow, bezel, the smaller well that leaves the bezel
        // showing as a frame, then the rim.
        g.drawShadow (meter, meterCorner, Palette::umber.withAlpha (meterShadowAlpha), meterShadowBlur, meterShadowOffset);
        g.fillRoundedRectGradient (meter, meterCorner, bezelLeft, bezelRight, false);
        g.fillRoundedRect (meter.reduced (wellInset), wellCorner, wellFace);
        g.strokeRoundedRect (meter.reduced (gateRimInset), meterCorner, gateLineThickness, Palette::white.withAlpha (rimAlpha));

        // A height of 0 skips the shadow, gloss and edge line too, leaving a plain empty well.
        if (const auto hb = reductionBarHeight (reduction); hb > 0.0f)
        {
            const auto well = meter.reduced (barInset);
            // Hangs from the top of the well and grows downwards with the reduction.
            const juce::Rectangle<float> bar { well.getX(), well.getY(), well.getWidth(), hb };

            g.drawShadow (bar, gateBarCorner, Palette::rose.withAlpha (barShadowAlpha), barShadowBlur, barShadowOffset);
            g.fillRoundedRectGradient (bar, gateBarCorner, Palette::roseLight, Palette::rose, true);
            // The gloss is at most 9 high and shrinks with a shorter bar, so it does not spill out
            // below it.
            g.fillRoundedRect ({ glossLeft, bar.getY(), glossWidth, juce::jmax (juce::jmin (hb, glossMaxHeight), 0.0f) }, glossCorner,
                               Palette::white.withAlpha (glossAlpha));

            const auto edgeY = bar.getY() + hb - edgeLift;
            g.drawLine ({ edgeLeft, edgeY }, { edgeRight, edgeY }, gateLineThickness, Palette::white.withAlpha (edgeAlpha));
        }

        // Outside the branch above, so the text is always shown; 0.3 dB is readable as a number
        // even though it draws no bar.
        EditorDrawing::drawEmbossedText (g, reductionText (reduction, frame.language), EditorLayout::reductionLabel,
                                         juce::Justification::centred, meterLabelSize, Palette::inkMuted, false);
    }
}
