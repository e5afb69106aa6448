/*
 * Turns text into textured triangles for a batch the caller owns. appendText picks the nearest
 * atlas size, scales its metrics by k (requested size over atlas size), places the lines and has
 * each one emitted glyph by glyph. Measuring and drawing follow the same advance rules, so a
 * centred or right-aligned line ends where its measured width says. No state is kept between
 * calls.
 */
#include "renderer/TextLayout.h"

#include <cmath>

namespace
{
    constexpr float lineSpacing = 1.24f;

    // Glyphs thinner than this in either direction are blank (a space, say) and need no quad.
    constexpr float smallestVisibleGlyph = 0.6f;

    // Already in canvas units, so callers must not multiply it by k: at size 20 an unknown
    // character leaves a gap of 10.
    float missingAdvance (float size)
    {
        return size * 0.5f;
    }

    float lineWidth (const GlyphTable& table, const juce::String& line, float size, float k)
    {
        auto width = 0.0f;

        for (auto p = line.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto found = table.find (*p);
            width += found != table.end() ? k * found->second.advance : missingAdvance (size);
        }

        return width;
    }

    // The number and order of these floats must stay in step with vertexFloats.
    void appendVertex (std::vector<float>& batch, float x, float y, float u, float v, juce::Colour c)
    {
        batch.insert (batch.end(), { x, y, u, v, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha() });
    }

    void appendGlyphRun (std::vector<float>& batch, const GlyphTable& table, const juce::String& line,
                         float x, float baseline, float size, float k, juce::Colour colour)
    {
        auto pen = x;

        for (auto p = line.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto found = table.find (*p);

            if (found == table.end())
            {
                pen += missingAdvance (size);
                continue;
            }

            const auto& g = found->second;

            // Tested in atlas units, before k applies, so scaling a glyph down never makes it
            // vanish. A blank glyph still advances the pen below.
            if (g.width > smallestVisibleGlyph && g.height > smallestVisibleGlyph)
            {
                // With pen 100, k 0.5, bearingX 2 and width 12, the quad runs from x 101 to 107.
                const auto x0 = pen + k * g.bearingX;
                const auto y0 = baseline + k * g.bearingY;
                const auto x1 = x0 + k * g.width;
                const auto y1 = y0 + k * g.height;

                // Two triangles sharing the diagonal from bottom left to top right.
                appendVertex (batch, x0, y0, g.texLeft, g.texTop, colour);
                appendVertex (batch, x0, y1, g.texLeft, g.texBottom, colour);
                appendVertex (batch, x1, y0, g.texRight, g.texTop, colour);
                appendVertex (batch, x1, y0, g.texRight, g.texTop, colour);
                appendVertex (batch, x0, y1, g.texLeft, g.texBottom, colour);
                appendVertex (batch, x1, y1, g.texRight, g.texBottom, colour);
            }

            pen += k * g.advance;
        }
    }
}

namespace TextLayout
{
    int nearestSizeIndex (float size)
    {
        if (std::isnan (size))
            return 0;

        auto best = 0;

        // The strict comparison keeps the earlier index on a tie, so the smaller size wins only
        // while sizes is in ascending order.
        for (int i = 1; i < GlyphAtlas::numSizes; ++i)
            if (std::abs (GlyphAtlas::sizes[static_cast<size_t> (i)] - size)
                < std::abs (GlyphAtlas::sizes[static_cast<size_t> (best)] - size))
                best = i;

        return best;
    }

    float textWidth (const GlyphAtlas& atlas, const juce::String& text, float size, bool bold)
    {
        const auto i = nearestSizeIndex (size);
        const auto& table = atlas.table (i, bold);

        if (table.empty())
            return 0.0f;

        // The text is not split here: a line break is looked up like any other character.
        return lineWidth (table, text, size, size / GlyphAtlas::sizes[static_cast<size_t> (i)]);
    }

    bool coversText (const GlyphAtlas& atlas, const juce::String& text, float size, bool bold)
    {
        const auto& table = atlas.table (nearestSizeIndex (size), bold);

        // Line breaks pass because appendText splits the text at them before looking up glyphs.
        for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
            if (*p != '\n' && *p != '\r' && table.find (*p) == table.end())
                return false;

        return true;
    }

    void appendText (std::vector<float>& batch, const GlyphAtlas& atlas, const juce::String& text,
                     const juce::Rectangle<float>& area, juce::Justification justification,
                     float size, juce::Colour colour, bool bold)
    {
        const auto i = nearestSizeIndex (size);
        const auto& table = atlas.table (i, bold);

        if (text.isEmpty() || colour.isTransparent() || table.empty())
            return;

        juce::StringArray lines;
        lines.addLines (text);

        if (lines.isEmpty())
            lines.add ({});

        const auto sizeIndex = static_cast<size_t> (i);
        const auto k = size / GlyphAtlas::sizes[sizeIndex];
        // With ascent 15, descent 5 and k 0.5 a line takes 20 * 0.5 * 1.24 = 12.4 units.
        const auto lineHeight = (atlas.ascent[sizeIndex] + atlas.descent[sizeIndex]) * k * lineSpacing;
        const auto totalHeight = static_cast<float> (lines.size()) * lineHeight;

        auto top = area.getY();

        // Centring wins if several flags are set, and no flag means top. Three lines of 12.4
        // centred on y 100 start at 81.4; text taller than the area spills over, as nothing clips
        // it.
        if (justification.testFlags (juce::Justification::verticallyCentred))
            top = area.getCentreY() - totalHeight * 0.5f;
        else if (justification.testFlags (juce::Justification::bottom))
            top = area.getBottom() - totalHeight;

        for (const auto& line : lines)
        {
            // Measured per line, so each line is aligned on its own.
            const auto width = lineWidth (table, line, size, k);
            auto x = area.getX();

            if (justification.testFlags (juce::Justification::horizontallyCentred))
                x = area.getCentreX() - width * 0.5f;
            else if (justification.testFlags (juce::Justification::right))
                x = area.getRight() - width;

            // The baseline lies one scaled ascent below the line's top, which leaves the extra
            // spacing under the descent, after the last line too.
            appendGlyphRun (batch, table, line, x, top + k * atlas.ascent[sizeIndex], size, k, colour);
            top += lineHeight;
        }
    }
}
