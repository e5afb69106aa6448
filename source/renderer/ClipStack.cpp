/*
 * Nests clips by storing each one already cut to those around it, so the last entry alone is in
 * force and a pop restores its predecessor.
 */
#include "renderer/ClipStack.h"

void ClipStack::push (const juce::Rectangle<float>& r)
{
    if (rectangles.empty())
    {
        rectangles.push_back (r);
        return;
    }

    // Growing the vector can invalidate this reference, so the edges are worked out before
    // emplace_back.
    const auto& current = rectangles.back();
    const auto left = juce::jmax (r.getX(), current.getX());
    const auto right = juce::jmin (r.getRight(), current.getRight());
    const auto topEdge = juce::jmax (r.getY(), current.getY());
    const auto bottom = juce::jmin (r.getBottom(), current.getBottom());
    // Negative when the two lie apart: x 0 to 10 against 20 to 30 gives 10 - 20 = -10.
    const auto w = right - left;
    const auto h = bottom - topEdge;

    // Rectangle::getIntersection would move an empty result to the origin of
    // either rectangle; a zero rectangle is what hides everything reliably.
    if (w >= 0.0f && h >= 0.0f)
        rectangles.emplace_back (left, topEdge, w, h);
    else
        rectangles.emplace_back();
}

void ClipStack::pop()
{
    if (! rectangles.empty())
        rectangles.pop_back();
}

DeviceClip ClipStack::toDevice (const CanvasFit& fit) const
{
    if (rectangles.empty())
        return {};

    const auto& r = rectangles.back();
    // Right and bottom are edges, not sizes, so they take the offset too.
    return { r.getX() * fit.scale + fit.offsetX,
             r.getY() * fit.scale + fit.offsetY,
             r.getRight() * fit.scale + fit.offsetX,
             r.getBottom() * fit.scale + fit.offsetY,
             true };
}
