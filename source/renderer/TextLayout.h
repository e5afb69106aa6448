#pragma once

#include "renderer/GlyphAtlas.h"

#include <vector>

/** Lays text out from the atlas metrics; needs no GL, so the placement can be checked directly. */
namespace TextLayout
{
    /** Floats per text vertex: x, y (canvas units), u, v, r, g, b, a. */
    inline constexpr int vertexFloats = 8;

    /** Index of the atlas size nearest to size; a tie goes to the smaller size, NaN to the smallest. */
    int nearestSizeIndex (float size);

    /** Advance width of text as one line at size, canvas units. A character without an
        entry counts as size / 2, the same advance that drawing gives it. */
    float textWidth (const GlyphAtlas& atlas, const juce::String& text, float size, bool bold);

    /** Whether the atlas holds every character of text (line breaks aside) at size. */
    bool coversText (const GlyphAtlas& atlas, const juce::String& text, float size, bool bold);

    /** Appends six vertices per visible glyph of text laid out in area. Only the left, right,
        horizontallyCentred, top, bottom and verticallyCentred flags of justification count. */
    void appendText (std::vector<float>& batch, const GlyphAtlas& atlas, const juce::String& text,
                     const juce::Rectangle<float>& area, juce::Justification justification,
                     float size, juce::Colour colour, bool bold);
}
