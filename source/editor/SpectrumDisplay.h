#pragma once

#include "editor/EditorFrame.h"
#include "editor/Language.h"
#include "renderer/GLUi.h"

#include <array>
#include <vector>

/** The spectrum display with the denoise curve: its geometry, its texts and its painters. */
namespace SpectrumDisplay
{
    using Points = std::vector<juce::Point<float>>;

    /** Every fixed text the display draws, for the glyph atlas. */
    juce::StringArray texts();

    /** Logarithmic axis from 100 Hz at the plot's left edge to 10 kHz at its right; clamped to the plot. */
    float frequencyToX (float hz);

    /** -80 dB at the plot's bottom, 0 dB at its top; clamped to the plot. */
    float levelToY (float db);

    /** At most about 280 evenly spaced points of the list, always ending with its last one. */
    Points thinPoints (const Points& points);

    /** A uniform Catmull-Rom curve through the points, with up to 6 steps per segment
        (about a third of the mean horizontal spacing); it passes through every point. */
    Points catmullRomSmooth (const Points& points);

    /** Where curve node `node` (counted from 0) sits at a level of db. */
    juce::Point<float> nodePoint (int node, float db);

    /** "100 Hz", "185 Hz", "1.2 kHz": one decimal in kHz from 1 kHz up, whole hertz below. */
    juce::String frequencyText (float hz);

    /** Where the label of the frequency grid line at hz lies for a text of the given width:
        centred under its line, but moved as little as needed to stay inside the panel's clip. */
    juce::Rectangle<float> frequencyLabelBox (float hz, float textWidth);

    /** Where the label of the level grid line at db lies: just below its line, except the
        bottom line's, which sits above it, clear of the frequency labels. */
    juce::Rectangle<float> levelLabelBox (int db);

    /** What assistive technology calls node `node` (counted from 0): "Curve node 5, 341 Hz". */
    juce::String nodeName (int node, Language language);

    /** The hovered node's frequency and level, e.g. "1.2 kHz   -60.0 dB". */
    juce::String tooltipText (float hz, float db);

    /** The tooltip box for a text of the given measured width above the node at (nx, ny), kept inside the panel. */
    juce::Rectangle<float> tooltipBox (float nx, float ny, float textWidth);

    /** What the display says while the curve is being learned: "学习噪声中 Learning noise… 2.4 s"
        (in English "Learning noise… 2.4 s"), or no count for a capture that runs until stopped
        (tenthsLeft negative). */
    juce::String learningText (int tenthsLeft, Language language);

    /** The legend's four labels, in the order they are drawn. */
    std::array<juce::String, 4> legendLabels (Language language);

    /** The warning after a capture that was not steady noise. */
    juce::String unsteadyText (Language language);

    /** The x at which the first legend swatch starts, for entries whose labels measure these widths. */
    float legendStart (const std::vector<float>& labelWidths);

    /** The display's panel, grid and axis labels. */
    void paintBackdrop (GLUi& g);

    /** The spectrum, the curve with its nodes and tooltip, the legend, the off overlay, the
        learning notice and the glare. */
    void paint (GLUi& g, const EditorFrame& frame);
}
