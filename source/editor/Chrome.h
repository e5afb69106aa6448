#pragma once

#include <juce_graphics/juce_graphics.h>

/** The texts and the software-painted notice of the editor's static chrome. */
namespace Chrome
{
    /** The one-line credit across the bottom of the window. */
    juce::String creditLine();

    /** "48.0 kHz"; a rate of 0 or less reads 0.0 kHz. */
    juce::String sampleRateBadgeText (double sampleRate);

    /** "延迟 2.7 ms": the latency in milliseconds, 0 when the rate is not known yet. */
    juce::String latencyBadgeText (int latencySamples, double sampleRate);

    /** What the window shows instead of its picture when the graphics driver cannot build the shaders. */
    void paintFailureNotice (juce::Graphics& g, juce::Rectangle<int> bounds);
}
