#pragma once

#include "editor/EditorFrame.h"
#include "editor/Language.h"
#include "renderer/GLUi.h"

/** The editor's chrome: the metal, the header, the section frames, the footer, their texts
    and the software-painted notice. */
namespace Chrome
{
    /** Every fixed text the chrome draws, for the glyph atlas. */
    juce::StringArray texts();

    /** The one-line credit across the bottom of the window. */
    juce::String creditLine();

    /** "48.0 kHz"; a dash until the host has prepared the plug-in (a rate of 0 or less). */
    juce::String sampleRateBadgeText (double sampleRate);

    /** "延迟 2.7 ms" or "Lat. 2.7 ms": the latency in milliseconds; a dash until the rate is known. */
    juce::String latencyBadgeText (int latencySamples, double sampleRate, Language language);

    /** What the window shows instead of its picture when the graphics driver cannot build the shaders. */
    void paintFailureNotice (juce::Graphics& g, juce::Rectangle<int> bounds, Language language);

    /** The brushed metal, the logo and name, the section frames with their titles and the
        gate legend's swatches. */
    void paintBackdrop (GLUi& g);

    /** The sample rate and latency badges of the header and the gate legend's labels. */
    void paintBadgesAndLegend (GLUi& g, const EditorFrame& frame);

    /** The credit line across the bottom. */
    void paintFooter (GLUi& g);
}
