/*
 * Draws the spectrum display: a backdrop of panel, grid and axis labels that takes no frame, and a
 * live layer painted from the EditorFrame alone. Curves, nodes and grid lines share one mapping,
 * frequencyToX across and levelToY down, so they line up. Spectrum bins become points on that
 * mapping, are thinned, then smoothed, then filled and stroked. The public helpers for boxes and
 * texts hold no state; the painters measure a text through GLUi and pass its width in. Each
 * pushClip is matched by a popClip in the same function, and the notices and the sheen come after
 * the live layer's clip is gone.
 */
#include "editor/SpectrumDisplay.h"

#include "editor/ControlTarget.h"
#include "editor/EditorLayout.h"
#include "editor/Palette.h"
#include "dsp/SpectralDenoiser.h"
#include "renderer/Utf8Text.h"

#include <cmath>

namespace
{
    // The panel is the whole framed area and the plot the axes' rectangle inside it: the frequency
    // and level mapping uses the plot, while the clip, legend, tooltip and off notice are placed
    // against the panel.
    const auto& spectrumPanel = EditorLayout::spectrumDisplay;
    const auto& plot = EditorLayout::curvePlot;

    // Shared by both layers' clips and by frequencyLabelBox, which keeps label text inside that
    // same clip; a separate value in one place would let edge labels be cut.
    constexpr float clipInset = 4.0f;
    constexpr float spectrumLabelSize = 9.0f;
    constexpr float spectrumLineThickness = 1.0f;

    constexpr std::array<float, 7> gridFrequencies { 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f };
    // The lowest level has to stay first, since levelLabelBox picks out front() to put its label
    // above the line instead of below.
    constexpr std::array<int, 5> spectrumGridLevels { -80, -60, -40, -20, 0 };
    constexpr float frequencyLabelHalfWidth = 28.0f;
    constexpr float axisLabelGap = 2.0f;
    constexpr float frequencyLabelHeight = 10.0f;
    constexpr float levelLabelGap = 1.0f;
    constexpr float levelLabelWidth = 26.0f;
    constexpr float levelLabelHeight = 9.0f;
    constexpr float spectrumHertzPerKilohertz = 1000.0f;

    // Bins a little outside the axis still shape the curve's ends; they land on the plot's edges.
    constexpr float lowestDrawnHz = 90.0f;
    constexpr float highestDrawnHz = 11000.0f;
    // The size above which thinPoints starts dropping points, not an exact cap on what it returns.
    constexpr size_t maxCurvePoints = 280;
    constexpr int maxSmoothingSteps = 6;
    // Used as a divisor: the average gap between points is divided by it, which aims at one
    // smoothed point about every 3 canvas units.
    constexpr float smoothingSpacingFraction = 3.0f;

    constexpr float spectrumFillTopAlpha = 0.34f;
    constexpr float spectrumFillBottomAlpha = 0.02f;
    constexpr float removedBandAlpha = 0.24f;
    constexpr float spectrumGlowThickness = 6.0f;
    constexpr float glowAlpha = 0.14f;
    constexpr float spectrumThickness = 2.0f;
    constexpr float outputThickness = 1.4f;
    constexpr float outputAlpha = 0.8f;
    constexpr float noiseEstimateThickness = 1.2f;
    constexpr float noiseEstimateAlpha = 0.85f;

    constexpr float thresholdGlowAlpha = 0.16f;
    constexpr float thresholdThickness = 1.8f;
    constexpr float thresholdAlpha = 0.95f;

    constexpr float haloRadius = 12.0f;
    constexpr float haloAlpha = 0.22f;
    constexpr float hotNodeRadius = 6.0f;
    constexpr float nodeRadius = 4.0f;
    constexpr float nodeRingThickness = 2.0f;
    constexpr float nodeCentreRadius = 1.6f;
    constexpr float nodeFocusRadius = 9.0f;
    constexpr float nodeFocusThickness = 1.5f;
    constexpr float nodeFocusAlpha = 0.9f;

    constexpr float tooltipTextSize = 10.0f;
    constexpr float tooltipPadding = 18.0f;
    constexpr float tooltipHeight = 20.0f;
    constexpr float tooltipMargin = 6.0f;
    constexpr float tooltipLift = 34.0f;

    constexpr float legendRow = 20.0f;
    constexpr float legendRightMargin = 10.0f;
    constexpr float swatchWidth = 16.0f;
    constexpr float swatchToLabel = 21.0f;
    constexpr float entryGap = 12.0f;
    constexpr float legendLabelPadding = 4.0f;
    constexpr float legendLabelHalfHeight = 6.0f;
    constexpr float legendLabelHeight = 12.0f;
    constexpr float barHalfHeight = 3.0f;
    constexpr float barCorner = 2.0f;
    constexpr float lineSwatchHalfHeight = 1.2f;
    constexpr float legendSwatchAlpha = 0.85f;
    constexpr float removedSwatchAlpha = 0.55f;
    constexpr float legendNodeRadius = 2.6f;
    constexpr float legendNodeRing = 1.2f;

    const juce::Colour offOverlay { 0xff080b10 };
    constexpr float offOverlayAlpha = 0.82f;
    constexpr float spectrumPanelCorner = 10.0f;
    constexpr float offTitleSize = 15.0f;
    constexpr float offTitleHeightFraction = 0.6f;
    constexpr float offHintTopFraction = 0.56f;
    constexpr float offHintSize = 10.0f;
    constexpr float offHintAlpha = 0.75f;
    constexpr float sheenAlpha = 0.045f;

    // The learning notice sits at the legend's height, in the row's free left end.
    constexpr float learningNoticeInset = 8.0f;
    constexpr float learningNoticeHeight = 20.0f;
    constexpr float learningTextSize = 10.0f;
    constexpr float learningTextLeft = 20.0f;
    constexpr float learningTextRight = 8.0f;
    constexpr float learningDotInset = 10.0f;
    constexpr float learningDotRadius = 3.0f;

    // The unsteady capture's warning sits inside the plot's top, clear of the level labels.
    constexpr float unsteadyNoticeIndent = 30.0f;
    constexpr float unsteadyNoticeDrop = 6.0f;

    // The order is fixed by paintLegendSwatch, which chooses each entry's swatch by its index
    // here; reordering the texts alone would pair labels with the wrong swatches.
    constexpr std::array<EditorText, 4> legendTexts { { { "实时频谱", "Live spectrum" }, { "降噪阈值(可拖拽)", "Threshold (drag)" }, { "衰减量", "Reduction" }, { "降噪后输出", "Output" } } };
    constexpr EditorText unsteadyNotice { "不稳定：采集中有语音或音乐？", "not steady: speech or music in the capture?" };
    constexpr EditorText nodeNamePrefix { "曲线节点 ", "Curve node " };
    constexpr EditorText offTitle { "降噪已关闭", "Denoising is off" };
    constexpr EditorText offHint { "打开右上角开关后生效", "Turn on the switch at the top right to apply it" };
    constexpr EditorText learningNotice { "学习噪声中 Learning noise…", "Learning noise…" };

    // Pins off-scale values to the ends of an axis, so that a bin beyond the range is drawn on the
    // plot's edge and not outside it.
    float clamp01 (float v)
    {
        return juce::jlimit (0.0f, 1.0f, v);
    }

}

namespace SpectrumDisplay
{
    // A text drawn here but left out of this list may have characters the glyph atlas lacks, which
    // are drawn blank. nodeNamePrefix is not listed, as none of the painters below draws it.
    juce::StringArray texts()
    {
        auto list = bothForms ({ offTitle, offHint, learningNotice, unsteadyNotice });

        for (const auto& label : legendTexts)
            list.addArray (bothForms ({ label }));

        return list;
    }

    // Places a frequency on a logarithmic axis, where equal ratios take equal widths: the
    // geometric mean of the two end frequencies lands in the middle, at t = 0.5.
    float frequencyToX (float hz)
    {
        const auto low = std::log (EditorLayout::lowestNodeHz);
        // The frequency is raised to the axis's low end before its logarithm is taken, because a
        // bin at 0 Hz would otherwise give minus infinity. The high end needs no such step;
        // clamp01 catches it.
        const auto high = std::log (EditorLayout::highestNodeHz);
        const auto t = (std::log (juce::jmax (hz, EditorLayout::lowestNodeHz)) - low) / (high - low);
        return plot.getX() + plot.getWidth() * clamp01 (t);
    }

    // Level grows upwards while y grows downwards, hence the subtraction from the bottom. The
    // display floor and everything under it lie on the bottom edge, and floor plus span or more on
    // the top edge.
    float levelToY (float db)
    {
        return plot.getBottom() - plot.getHeight() * clamp01 ((db - LevelMaths::displayFloorDb) / EditorLayout::levelSpanDb);
    }

    // Keeps every step-th point of a long curve. Which points stay depends on the count alone, so
    // two lists of equal length keep the same indices, which paintSpectrum relies on for its input
    // and output.
    Points thinPoints (const Points& points)
    {
        const auto n = points.size();

        if (n <= maxCurvePoints)
            return points;

        // Whole-number division: 600 points give a step of 2, so 300 are kept plus the last one,
        // 301 in all. Between 281 and 559 points the step is 1 and none is dropped.
        const auto step = n / maxCurvePoints;
        Points kept;
        kept.reserve (n / step + 1);

        for (size_t i = 0; i < n; i += step)
            kept.push_back (points[i]);

        // The stride can stop short of the end, so the last point is added whatever the step;
        // without it the curve could end before its right-hand side.
        kept.push_back (points.back());
        return kept;
    }

    // Runs a Catmull-Rom spline through the points, so the curve still passes through each given
    // point and only gains points between them. Expects x to rise from front to back.
    Points catmullRomSmooth (const Points& points)
    {
        const auto n = points.size();

        // Two points make a straight line with nothing to smooth, and this also keeps an empty
        // list away from front() and back() below.
        if (n < 3)
            return points;

        // An average over the whole curve, since bins crowd together towards the right of a
        // logarithmic axis; every segment then gets the same number of steps. Points 10 units
        // apart on average give 10 / 3 = 3.33, so 3 steps.
        const auto spacing = (points.back().x - points.front().x) / static_cast<float> (n - 1) / smoothingSpacingFraction;
        auto steps = static_cast<int> (std::nearbyint (spacing));

        // Points already closer than about 4.5 units on average come back unchanged, as extra ones
        // would hardly show.
        if (steps <= 1)
            return points;

        steps = juce::jmin (steps, maxSmoothingSteps);

        Points result;
        // The first point plus `steps` points for each segment: 10 points at 3 steps make 1 + 9 *
        // 3 = 28.
        result.reserve (1 + (n - 1) * static_cast<size_t> (steps));
        result.push_back (points.front());

        for (size_t i = 0; i + 1 < n; ++i)
        {
            // The end segments have no neighbour on their outer side, so the end point stands in
            // for it; the indices therefore stay within the list.
            const auto p0 = points[i > 0 ? i - 1 : 0];
            const auto p1 = points[i];
            const auto p2 = points[i + 1];
            const auto p3 = points[juce::jmin (i + 2, n - 1)];

            // Starts at 1 because t = 0 would repeat p1, which the previous segment, or the push
            // before the loop, has already added. At t = 1 the formula comes down to p2 exactly.
            for (int j = 1; j <= steps; ++j)
            {
                const auto t = static_cast<float> (j) / static_cast<float> (steps);
                const auto t2 = t * t;
                const auto t3 = t2 * t;
                result.push_back ((p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2
                                   + (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3)
                                  * 0.5f);
            }
        }

        return result;
    }

    // Precondition: node is a valid index into nodeFrequencies. Only the level can move a node;
    // its frequency, and so its x, is fixed.
    juce::Point<float> nodePoint (int node, float db)
    {
        return { frequencyToX (nodeFrequencies[static_cast<size_t> (node)]), levelToY (db) };
    }

    // From 1000 Hz up the text switches to kilohertz with one decimal: 500 gives "500 Hz" and 2000
    // gives "2.0 kHz".
    juce::String frequencyText (float hz)
    {
        if (hz >= spectrumHertzPerKilohertz)
            return juce::String (hz / spectrumHertzPerKilohertz, 1) + " kHz";

        return juce::String (juce::roundToInt (hz)) + " Hz";
    }

    // Gives a box of fixed width centred on the grid line, moved sideways only as far as the text,
    // not the box, would stick out of the clip.
    juce::Rectangle<float> frequencyLabelBox (float hz, float textWidth)
    {
        const auto x = frequencyToX (hz);
        const auto clip = spectrumPanel.reduced (clipInset);
        // At most one side normally applies: text reaching 3 units past the left edge moves the
        // box right by 3, and text reaching 5 past the right edge moves it left by 5. Text that
        // fits gives 0.
        const auto shift = juce::jmax (0.0f, clip.getX() - (x - textWidth / 2.0f)) - juce::jmax (0.0f, x + textWidth / 2.0f - clip.getRight());
        return { x - frequencyLabelHalfWidth + shift, plot.getBottom() + axisLabelGap, 2.0f * frequencyLabelHalfWidth, frequencyLabelHeight };
    }

    juce::Rectangle<float> levelLabelBox (int db)
    {
        const auto y = levelToY (static_cast<float> (db));
        // Labels hang just below their line, except the lowest level's, which sits above its own
        // so that it stays clear of the frequency labels under the plot.
        const auto top = db == spectrumGridLevels.front() ? y - levelLabelGap - levelLabelHeight : y + levelLabelGap;
        return { plot.getX() + axisLabelGap, top, levelLabelWidth, levelLabelHeight };
    }

    // Nodes count from 0 in the code and from 1 for the reader, so node 0 is named "Curve node 1"
    // followed by its frequency.
    juce::String nodeName (int node, Language language)
    {
        return nodeNamePrefix.in (language) + juce::String (node + 1) + ", " + frequencyText (nodeFrequencies[static_cast<size_t> (node)]);
    }

    juce::String tooltipText (float hz, float db)
    {
        return frequencyText (hz) + "   " + juce::String (db, 1) + " dB";
    }

    // Centres the box over the node and then keeps it within the panel's margins at the left,
    // right and top.
    juce::Rectangle<float> tooltipBox (float nx, float ny, float textWidth)
    {
        const auto width = textWidth + tooltipPadding;
        const auto leftmost = spectrumPanel.getX() + tooltipMargin;
        const auto centred = nx - width / 2.0f;
        // The left margin is tested first, so a box that would start too far left goes to that
        // margin; any other is only held back from the right one.
        const auto x = leftmost > centred ? leftmost : juce::jmin (spectrumPanel.getRight() - width - tooltipMargin, centred);
        // The lift is measured to the box's top: a node at y = 200 gets a box from 166 to 186,
        // leaving 14 units above the node. Near the panel's top the margin wins and that gap
        // shrinks.
        const auto y = juce::jmax (ny - tooltipLift, spectrumPanel.getY() + tooltipMargin);
        return { x, y, width, tooltipHeight };
    }

    // A negative count means no time is known and gives the notice alone. Otherwise tenths become
    // seconds with one decimal: 34 adds " 3.4 s", and 0 still shows " 0.0 s".
    juce::String learningText (int tenthsLeft, Language language)
    {
        const auto text = learningNotice.in (language);

        if (tenthsLeft < 0)
            return text;

        return text + " " + juce::String (static_cast<double> (tenthsLeft) / 10.0, 1) + " s";
    }

    juce::String unsteadyText (Language language)
    {
        return unsteadyNotice.in (language);
    }

    // Keeps the order of legendTexts, so an index means the same entry in the labels, the widths
    // and the swatches.
    std::array<juce::String, 4> legendLabels (Language language)
    {
        std::array<juce::String, 4> labels;

        for (size_t entry = 0; entry < labels.size(); ++entry)
            labels[entry] = legendTexts[entry].in (language);

        return labels;
    }

    // Finds the left end of a right-aligned row by adding up what its entries take. The sum has to
    // match the advance in paintLegend, or the row would drift off its right margin.
    float legendStart (const std::vector<float>& labelWidths)
    {
        auto total = 0.0f;

        for (const auto width : labelWidths)
            total += width + swatchToLabel + entryGap;

        return spectrumPanel.getRight() - legendRightMargin - total;
    }
}

//==============================================================================
void SpectrumDisplay::paintBackdrop (GLUi& g)
{
    const auto x0 = plot.getX();
    const auto w = plot.getWidth();
    const auto yt = plot.getY();
    const auto yp = plot.getBottom();

    // The panel comes before the clip, which is 4 units smaller on each side and would cut off its
    // border.
    EditorDrawing::drawDisplayPanel (g, spectrumPanel);
    g.pushClip (spectrumPanel.reduced (clipInset));

    for (const auto hz : gridFrequencies)
    {
        const auto x = frequencyToX (hz);
        g.drawLine ({ x, yt }, { x, yp }, spectrumLineThickness, Palette::gridLine);
        const auto text = frequencyText (hz);
        // Measured with the same size and weight as the text is drawn in; otherwise the sideways
        // shift would not fit the drawn label.
        g.drawText (text, frequencyLabelBox (hz, g.getTextWidth (text, spectrumLabelSize, false)),
                    juce::Justification::centred, spectrumLabelSize, Palette::axisGrey, false);
    }

    for (const auto db : spectrumGridLevels)
    {
        const auto y = levelToY (static_cast<float> (db));
        g.drawLine ({ x0, y }, { x0 + w, y }, spectrumLineThickness, Palette::gridLine);
        g.drawText (juce::String (db), levelLabelBox (db), juce::Justification::centredLeft, spectrumLabelSize, Palette::axisGrey, false);
    }

    // The labels belong under the clip, which the live layer pushes anew.
    g.flushText();
    g.popClip();
}

namespace
{
    using SpectrumDisplay::Points;

    /** The input spectrum, filled and coloured, the denoised output over it and the band between. */
    void paintSpectrum (GLUi& g, const EditorFrame& frame)
    {
        const auto bins = frame.binCount;

        // A curve needs at least two points, so a frame without analysed bins draws no spectrum at
        // all.
        if (bins < 2)
            return;

        const auto x0 = plot.getX();
        const auto w = plot.getWidth();
        Points input, output;

        for (int k = 0; k < bins; ++k)
        {
            const auto i = static_cast<size_t> (k);
            const auto hz = frame.binHz[i];

            // A skipped bin is left out of both curves, which keeps input and output equally long
            // with the same x at each index.
            if (hz < lowestDrawnHz || hz > highestDrawnHz)
                continue;

            const auto x = SpectrumDisplay::frequencyToX (hz);
            const auto level = frame.spectrumDb[i];
            input.push_back ({ x, SpectrumDisplay::levelToY (level) });
            // The gain is in decibels and so is added to the level: an input at -30 dB with a gain
            // of -12 dB puts the output at -42 dB.
            output.push_back ({ x, SpectrumDisplay::levelToY (level + frame.gainDb[i]) });
        }

        input = SpectrumDisplay::thinPoints (input);
        output = SpectrumDisplay::thinPoints (output);

        // Testing the input is enough, because the output has the same length. The loop below
        // calls front() and back(), which need a point to be there.
        if (input.size() < 2)
            return;

        // Carries both curves level to the plot's left and right edges, so the fills span its full
        // width even when the outermost bins lie further in.
        for (auto* curve : { &input, &output })
        {
            curve->insert (curve->begin(), { x0, curve->front().y });
            curve->push_back ({ x0 + w, curve->back().y });
        }

        // Equal lengths and equal x values give both curves the same step count, so a and b still
        // match point for point when the band between them is filled.
        const auto a = SpectrumDisplay::catmullRomSmooth (input);
        const auto b = SpectrumDisplay::catmullRomSmooth (output);

        std::vector<juce::Colour> colours;
        colours.reserve (a.size());

        // Colours are taken after smoothing, one for each point of a, by its share of the plot's
        // width; colours made from the unsmoothed bins could differ in number from the points
        // drawn.
        for (const auto& p : a)
            colours.push_back (EditorDrawing::spectrumColourAt (clamp01 ((p.x - x0) / w)));

        // Painted from back to front: the fills, the wide faint glow, the coloured input line over
        // it, and the thin output line last so that it stays visible on the band.
        g.fillUnderCurve (a, plot.getBottom(), Palette::blue.withAlpha (spectrumFillTopAlpha), Palette::blue.withAlpha (spectrumFillBottomAlpha));
        g.fillBetween (a, b, Palette::rose.withAlpha (removedBandAlpha));
        g.drawPolyline (a, spectrumGlowThickness, Palette::cyan.withAlpha (glowAlpha));
        g.drawPolylineColoured (a, spectrumThickness, colours);
        g.drawPolyline (b, outputThickness, Palette::slate.withAlpha (outputAlpha));
    }

    /** The noise estimate the denoiser follows, while it follows one: a thin amber line. */
    void paintNoiseEstimate (GLUi& g, const EditorFrame& frame)
    {
        // noiseDb is read only while the frame says an estimate is tracked, so values left from an
        // earlier one are not drawn.
        if (! frame.noiseTracked)
            return;

        Points estimate;

        for (int k = 0; k < frame.binCount; ++k)
        {
            const auto hz = frame.binHz[static_cast<size_t> (k)];

            // Keeps the same range of bins as the spectrum, so the two can be compared, but this
            // line is not extended to the plot's edges.
            if (hz >= lowestDrawnHz && hz <= highestDrawnHz)
                estimate.push_back ({ SpectrumDisplay::frequencyToX (hz), SpectrumDisplay::levelToY (frame.noiseDb[static_cast<size_t> (k)]) });
        }

        estimate = SpectrumDisplay::thinPoints (estimate);

        // The count is tested here and not at the start: with no bins, or one in range, the list
        // is simply too short and nothing is drawn.
        if (estimate.size() >= 2)
            g.drawPolyline (SpectrumDisplay::catmullRomSmooth (estimate), noiseEstimateThickness, Palette::amber.withAlpha (noiseEstimateAlpha));
    }

    Points nodePoints (const EditorFrame& frame)
    {
        // Point i belongs to node i, which paintThresholdCurve relies on when it indexes this
        // list.
        Points nodes;

        for (int node = 0; node < ParameterIds::numDenoiseNodes; ++node)
            nodes.push_back (SpectrumDisplay::nodePoint (node, frame.nodeDb[static_cast<size_t> (node)]));

        return nodes;
    }

    /** The threshold curve through its nodes, the hovered or dragged one lit while denoising is on. */
    void paintThresholdCurve (GLUi& g, const EditorFrame& frame)
    {
        const auto nodes = nodePoints (frame);

        // The nodes are joined by straight lines, without the smoothing used for the spectrum.
        g.drawPolyline (nodes, spectrumGlowThickness, Palette::amber.withAlpha (thresholdGlowAlpha));
        g.drawPolyline (nodes, thresholdThickness, Palette::amber.withAlpha (thresholdAlpha));

        for (int node = 0; node < ParameterIds::numDenoiseNodes; ++node)
        {
            const auto centre = nodes[static_cast<size_t> (node)];
            // With denoising off no node lights up, even if the frame still carries a hovered or
            // dragged one.
            const auto hot = frame.denoiseEnabled && (node == frame.hoverNode || node == frame.dragNode);
            const auto r = hot ? hotNodeRadius : nodeRadius;

            if (hot)
                g.fillCircle (centre, haloRadius, Palette::amber.withAlpha (haloAlpha));

            // Filling with the screen colour hides the threshold line behind the node, so the ring
            // looks hollow; it has to come after the lines and before the ring.
            g.fillCircle (centre, r, Palette::screen);
            // A square of side 2r with corner radius r is a circle, which is how rings are stroked
            // here and in the legend.
            g.strokeRoundedRect ({ centre.x - r, centre.y - r, 2.0f * r, 2.0f * r }, r, nodeRingThickness, Palette::amber);

            if (hot)
                g.fillCircle (centre, nodeCentreRadius, Palette::amber);

            // Keyboard focus is shown apart from hovering, and also while denoising is off.
            // Controls are numbered across the whole editor, so a node's own number is offset by
            // firstNode.
            if (frame.focusedControl == EditorControls::firstNode + node)
                g.strokeRoundedRect ({ centre.x - nodeFocusRadius, centre.y - nodeFocusRadius, 2.0f * nodeFocusRadius, 2.0f * nodeFocusRadius },
                                     nodeFocusRadius, nodeFocusThickness, Palette::white.withAlpha (nodeFocusAlpha));
        }
    }

    /** The hovered node's frequency and level above it, while denoising is on. */
    void paintNodeTooltip (GLUi& g, const EditorFrame& frame)
    {
        const auto hovered = frame.hoverNode;

        // A hovered node of -1 means none, and has to be ruled out before the cast to size_t turns
        // it into a huge index.
        if (hovered < 0 || ! frame.denoiseEnabled)
            return;

        const auto node = static_cast<size_t> (hovered);
        const auto centre = SpectrumDisplay::nodePoint (hovered, frame.nodeDb[node]);
        const auto text = SpectrumDisplay::tooltipText (nodeFrequencies[node], frame.nodeDb[node]);
        const auto box = SpectrumDisplay::tooltipBox (centre.x, centre.y, g.getTextWidth (text, tooltipTextSize, false));

        EditorDrawing::drawPopupBox (g, box);
        g.drawText (text, box, juce::Justification::centred, tooltipTextSize, Palette::mist, false);
    }

    // Draws the sample for one entry of legendTexts, chosen by index; l is the swatch's left edge
    // and k the vertical centre of the row.
    void paintLegendSwatch (GLUi& g, size_t entry, float l, float k)
    {
        switch (entry)
        {
        case 0:
            g.fillRoundedRectGradient ({ l, k - barHalfHeight, swatchWidth, 2.0f * barHalfHeight }, barCorner,
                                       Palette::blue.withAlpha (legendSwatchAlpha), Palette::violet.withAlpha (legendSwatchAlpha), false);
            break;
        case 1:
            g.fillRoundedRect ({ l, k - lineSwatchHalfHeight, swatchWidth, 2.0f * lineSwatchHalfHeight }, lineSwatchHalfHeight, Palette::amber);
            g.fillCircle ({ l + swatchWidth / 2.0f, k }, legendNodeRadius, Palette::screen);
            g.strokeRoundedRect ({ l + swatchWidth / 2.0f - legendNodeRadius, k - legendNodeRadius, 2.0f * legendNodeRadius, 2.0f * legendNodeRadius },
                                 legendNodeRadius, legendNodeRing, Palette::amber);
            break;
        case 2:
            g.fillRoundedRect ({ l, k - barHalfHeight, swatchWidth, 2.0f * barHalfHeight }, barCorner, Palette::rose.withAlpha (removedSwatchAlpha));
            break;
        // Covers entry 3, the output. A fifth legend text would also end up here unless it gets a
        // case of its own.
        default:
            g.fillRoundedRect ({ l, k - lineSwatchHalfHeight, swatchWidth, 2.0f * lineSwatchHalfHeight }, lineSwatchHalfHeight,
                               Palette::slate.withAlpha (legendSwatchAlpha));
            break;
        }
    }

    /** The four entries, right-aligned in the row above the plot. */
    void paintLegend (GLUi& g, Language language)
    {
        const auto labels = SpectrumDisplay::legendLabels (language);
        std::vector<float> widths;

        // The widths are measured once and used three times, for the row's start, each label's box
        // and the advance, so these cannot disagree.
        for (const auto& label : labels)
            widths.push_back (g.getTextWidth (label, spectrumLabelSize, false));

        const auto k = spectrumPanel.getY() + legendRow;
        auto l = SpectrumDisplay::legendStart (widths);

        for (size_t entry = 0; entry < labels.size(); ++entry)
        {
            paintLegendSwatch (g, entry, l, k);
            g.drawText (labels[entry], { l + swatchToLabel, k - legendLabelHalfHeight, widths[entry] + legendLabelPadding, legendLabelHeight },
                        juce::Justification::centredLeft, spectrumLabelSize, Palette::axisGrey, false);
            // The same sum as in legendStart; change both together.
            l += widths[entry] + swatchToLabel + entryGap;
        }
    }

    /** The dimmed panel and its notice while denoising is off. */
    void paintOffNotice (GLUi& g, Language language)
    {
        const auto h = spectrumPanel.getHeight();
        // Painted after the clip is popped, so it dims the whole panel, including the rim that the
        // clip leaves out.
        g.fillRoundedRect (spectrumPanel, spectrumPanelCorner, offOverlay.withAlpha (offOverlayAlpha));
        // The title is centred in the top 60 % of the panel and the hint in the part from 56 %
        // down: at a height of 200 the boxes run from 0 to 120 and from 112 to 200.
        g.drawText (offTitle.in (language), { spectrumPanel.getX(), spectrumPanel.getY(), spectrumPanel.getWidth(), juce::jmax (h * offTitleHeightFraction, 0.0f) },
                    juce::Justification::centred, offTitleSize, Palette::axisGrey, true);
        g.drawText (offHint.in (language),
                    { spectrumPanel.getX(), spectrumPanel.getY() + h * offHintTopFraction, spectrumPanel.getWidth(), juce::jmax (h - h * offHintTopFraction, 0.0f) },
                    juce::Justification::centred, offHintSize, Palette::axisGrey.withAlpha (offHintAlpha), false);
    }

    /** The capture's notice with its time left, at the left end of the legend's row. */
    void paintLearningNotice (GLUi& g, const EditorFrame& frame)
    {
        const auto text = SpectrumDisplay::learningText (frame.learningTenthsLeft, frame.language);
        // The left part makes room for the dot and the right part is padding: a text 100 units
        // wide gets a box of 20 + 100 + 8 = 128.
        const auto width = learningTextLeft + g.getTextWidth (text, learningTextSize, false) + learningTextRight;
        const juce::Rectangle<float> box { spectrumPanel.getX() + learningNoticeInset, spectrumPanel.getY() + legendRow - learningNoticeHeight / 2.0f,
                                           width, learningNoticeHeight };

        EditorDrawing::drawPopupBox (g, box);
        g.fillCircle ({ box.getX() + learningDotInset, box.getCentreY() }, learningDotRadius, Palette::amber);
        g.drawText (text, box.withTrimmedLeft (learningTextLeft), juce::Justification::centredLeft, learningTextSize, Palette::mist, false);
    }
}

namespace
{
    /** The warning that the last capture was not steady noise, at the top of the plot beside the curve. */
    void paintUnsteadyNotice (GLUi& g, const EditorFrame& frame)
    {
        const auto text = SpectrumDisplay::unsteadyText (frame.language);
        // Uses the learning notice's paddings, height and text size, so both notices look alike;
        // only the place and the dot's colour differ.
        const juce::Rectangle<float> box { plot.getX() + unsteadyNoticeIndent, plot.getY() + unsteadyNoticeDrop,
                                           learningTextLeft + g.getTextWidth (text, learningTextSize, false) + learningTextRight, learningNoticeHeight };

        EditorDrawing::drawPopupBox (g, box);
        g.fillCircle ({ box.getX() + learningDotInset, box.getCentreY() }, learningDotRadius, Palette::rose);
        g.drawText (text, box.withTrimmedLeft (learningTextLeft), juce::Justification::centredLeft, learningTextSize, Palette::mist, false);
    }
}

// Paints from back to front, so the order of calls decides what covers what: curves, nodes,
// tooltip and legend inside the clip, then the off notice over them, then a capture notice, and
// the sheen over everything.
void SpectrumDisplay::paint (GLUi& g, const EditorFrame& frame)
{
    g.pushClip (spectrumPanel.reduced (clipInset));
    paintSpectrum (g, frame);
    paintNoiseEstimate (g, frame);
    paintThresholdCurve (g, frame);
    paintNodeTooltip (g, frame);
    paintLegend (g, frame.language);
    g.popClip();

    // Follows the live layer, so the curves stay faintly visible through the overlay instead of
    // vanishing.
    if (! frame.denoiseEnabled)
        paintOffNotice (g, frame.language);

    // Over the off notice too: learning needs no denoising, and the capture must show whatever the switch says.
    if (frame.learning)
        paintLearningNotice (g, frame);
    else if (frame.unsteadyCapture)
        paintUnsteadyNotice (g, frame);

    EditorDrawing::drawDisplaySheen (g, spectrumPanel, sheenAlpha);
}
