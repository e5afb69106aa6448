#pragma once

#include <juce_graphics/juce_graphics.h>

#include "renderer/CanvasFit.h"

#include <vector>

/** The clip rectangle as both programs receive it: device pixels, left, top, right, bottom. */
struct DeviceClip
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
    bool enabled = false;
};

/** Nested clip rectangles in canvas units; each pushed rectangle is cut by the one in force. */
class ClipStack
{
public:
    /** An empty intersection is kept as a zero rectangle so that it hides all drawing until popped. */
    void push (const juce::Rectangle<float>& r);

    /** Does nothing on an empty stack. */
    void pop();

    void clear() { rectangles.clear(); }
    bool isEmpty() const { return rectangles.empty(); }

    /** The clip in force; only valid while the stack is not empty. */
    const juce::Rectangle<float>& top() const { return rectangles.back(); }

    /** The clip in force mapped to device pixels, or a disabled clip for an empty stack. */
    DeviceClip toDevice (const CanvasFit& fit) const;

private:
    std::vector<juce::Rectangle<float>> rectangles;
};
