// Text layout from hand-made glyph tables, so that every expected position
// follows from the numbers below alone.

#include <gtest/gtest.h>

#include "renderer/TextLayout.h"

#include <limits>

namespace
{
    constexpr float layoutTolerance = 1.0e-4f;
    // A quad is two triangles of three vertices each. A vertex holds x and y, then the two texture
    // coordinates, then red, green, blue and alpha.
    constexpr size_t quadFloats = 6 * TextLayout::vertexFloats;

    constexpr int size9 = 0;
    constexpr int size12 = 3;

    // Ascent 8 and descent 2 make a line 12.4 units high at size 9; the glyph's
    // bearingY of -8 puts the top of its quad exactly on the line's top.
    const GlyphEntry letterA { 0.1f, 0.2f, 0.3f, 0.4f, 6.0f, 10.0f, 0.0f, -8.0f, 7.0f };
    // Its texture cell is empty but its width and height are not zero, so a check for a zero size
    // would not leave it out.
    const GlyphEntry blank { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 10.0f, 0.0f, -8.0f, 3.0f };

    // Fills just the plain tables of two sizes; the bold tables stay empty, which the last test
    // relies on. Both sizes have the same metrics, so text at 12 comes out as large as text at 9.
    GlyphAtlas makeAtlas()
    {
        GlyphAtlas atlas;

        for (const auto i : { size9, size12 })
        {
            atlas.ascent[static_cast<size_t> (i)] = 8.0f;
            atlas.descent[static_cast<size_t> (i)] = 2.0f;
            atlas.tables[static_cast<size_t> (i)][0] = { { 'A', letterA }, { ' ', blank } };
        }

        return atlas;
    }

    struct Quad
    {
        float x0, y0, x1, y1;
    };

    std::vector<Quad> quadsOf (const std::vector<float>& batch)
    {
        std::vector<Quad> quads;

        // Vertex 0 is the top-left corner and vertex 5 the bottom-right one.
        for (size_t i = 0; i + quadFloats <= batch.size(); i += quadFloats)
            quads.push_back ({ batch[i], batch[i + 1],
                               batch[i + 5 * TextLayout::vertexFloats], batch[i + 5 * TextLayout::vertexFloats + 1] });

        return quads;
    }

    // The batch starts empty, so what it holds afterwards comes from this one text.
    std::vector<float> layOut (const juce::String& text, juce::Rectangle<float> area, juce::Justification j, float size,
                               juce::Colour colour = juce::Colours::white, bool bold = false)
    {
        std::vector<float> batch;
        TextLayout::appendText (batch, makeAtlas(), text, area, j, size, colour, bold);
        return batch;
    }
}

TEST (RendererTextLayout, NearestSizeIndexPrefersTheSmallerSizeOnATie)
{
    struct Case
    {
        float size;
        int index;
    };

    // Sizes beyond either end of the list go to the nearest end, as 1 does to index 0 and 100 to
    // index 5. The step from index 3 to index 4 falls between 13.5 and 13.6. NaN compares false
    // with every number and must still give a valid index.
    for (const auto& c : { Case { 9, 0 }, Case { 1, 0 }, Case { 10.5f, 1 }, Case { 12, 3 }, Case { 13.5f, 3 },
                           Case { 13.6f, 4 }, Case { 16, 4 }, Case { 17, 5 }, Case { 100, 5 },
                           Case { std::numeric_limits<float>::quiet_NaN(), 0 } })
        EXPECT_EQ (TextLayout::nearestSizeIndex (c.size), c.index) << "size " << c.size;
}

TEST (RendererTextLayout, TwoVerticallyCentredLinesStartAroundTheMiddleOfTheArea)
{
    const auto quads = quadsOf (layOut ("A\nA", { 0, 0, 100, 60 }, juce::Justification::centredLeft, 9));
    ASSERT_EQ (quads.size(), 2u);

    // Two lines take 24.8 of the 60 units, which leaves 35.2, so 17.6 lies above the first. The
    // second starts 12.4 further down.
    EXPECT_NEAR (quads[0].y0, 17.6f, layoutTolerance);
    EXPECT_NEAR (quads[1].y0, 30.0f, layoutTolerance);
    EXPECT_NEAR (quads[0].x0, 0.0f, layoutTolerance);
    EXPECT_NEAR (quads[0].y1 - quads[0].y0, 10.0f, layoutTolerance);
}

TEST (RendererTextLayout, TopAndBottomJustificationPlaceTheLinesAtTheAreaEdges)
{
    // The area starts at y 5, so a layout that ignored its origin would be 5 units out in both
    // results.
    const auto top = quadsOf (layOut ("A", { 0, 5, 100, 60 }, juce::Justification::topLeft, 9));
    const auto bottom = quadsOf (layOut ("A", { 0, 5, 100, 60 }, juce::Justification::bottomLeft, 9));
    ASSERT_EQ (top.size(), 1u);
    ASSERT_EQ (bottom.size(), 1u);

    EXPECT_NEAR (top[0].y0, 5.0f, layoutTolerance);
    EXPECT_NEAR (bottom[0].y0, 65.0f - 12.4f, layoutTolerance);
}

TEST (RendererTextLayout, HorizontalJustificationUsesTheScaledAdvanceWidth)
{
    const auto centred = quadsOf (layOut ("A", { 0, 0, 100, 20 }, juce::Justification::centred, 9));
    const auto right = quadsOf (layOut ("A", { 0, 0, 100, 20 }, juce::Justification::centredRight, 9));
    ASSERT_EQ (centred.size(), 1u);
    ASSERT_EQ (right.size(), 1u);

    // The width that counts is the advance of 7, giving 46.5 and 93; the quad's own width of 6
    // would give 47 and 94.
    EXPECT_NEAR (centred[0].x0, 50.0f - 3.5f, layoutTolerance);
    EXPECT_NEAR (right[0].x0, 100.0f - 7.0f, layoutTolerance);
}

TEST (RendererTextLayout, InBetweenSizesScaleTheNearestAtlasSize)
{
    // 13.5 uses the size-12 glyphs scaled by 1.125.
    const auto quads = quadsOf (layOut ("AA", { 10, 0, 100, 20 }, juce::Justification::topLeft, 13.5f));
    ASSERT_EQ (quads.size(), 2u);

    EXPECT_NEAR (quads[0].x1 - quads[0].x0, 6.0f * 1.125f, layoutTolerance);
    EXPECT_NEAR (quads[0].y1 - quads[0].y0, 10.0f * 1.125f, layoutTolerance);
    // The advance is scaled too: the second letter starts 7.875 after the area's left edge, at
    // 17.875.
    EXPECT_NEAR (quads[1].x0, 10.0f + 7.0f * 1.125f, layoutTolerance);
    EXPECT_NEAR (TextLayout::textWidth (makeAtlas(), "AA", 13.5f, false), 2.0f * 7.0f * 1.125f, layoutTolerance);
}

TEST (RendererTextLayout, MissingCharacterLeavesAGapOfHalfTheSizeInDrawingAndMeasuring)
{
    const auto quads = quadsOf (layOut ("AxA", { 0, 0, 100, 20 }, juce::Justification::topLeft, 9));
    ASSERT_EQ (quads.size(), 2u);
    EXPECT_NEAR (quads[1].x0, 7.0f + 4.5f, layoutTolerance);

    // Measuring agrees with drawing, also away from the atlas sizes, so right-aligned text ends at the edge.
    EXPECT_NEAR (TextLayout::textWidth (makeAtlas(), "AxA", 9, false), 7.0f + 4.5f + 7.0f, layoutTolerance);
    // Half of 13.5, the size asked for; half of the atlas size 12 without scaling would give 6.
    EXPECT_NEAR (TextLayout::textWidth (makeAtlas(), "x", 13.5f, false), 6.75f, layoutTolerance);

    const auto right = quadsOf (layOut ("AxA", { 0, 0, 100, 20 }, juce::Justification::topRight, 13.5f));
    ASSERT_EQ (right.size(), 2u);
    // The text is 7.875 + 6.75 + 7.875 = 22.5 wide and starts at 77.5. The last letter then begins
    // at 92.125, and its advance reaches the edge.
    EXPECT_NEAR (right[1].x0 + 7.0f * 1.125f, 100.0f, layoutTolerance);
}

TEST (RendererTextLayout, BlankGlyphsAdvanceWithoutAQuad)
{
    const auto quads = quadsOf (layOut ("A A", { 0, 0, 100, 20 }, juce::Justification::topLeft, 9));
    ASSERT_EQ (quads.size(), 2u);
    // The space has its own advance of 3; treated as a missing character it would leave 4.5 and
    // put the second letter at 11.5.
    EXPECT_NEAR (quads[1].x0, 7.0f + 3.0f, layoutTolerance);
}

TEST (RendererTextLayout, QuadVerticesCarryTheGlyphCellAndTheTextColour)
{
    const auto batch = layOut ("A", { 0, 0, 100, 20 }, juce::Justification::topLeft, 9, juce::Colour (0x80ff0000));
    ASSERT_EQ (batch.size(), quadFloats);

    // Corners in the order top-left, bottom-left, top-right, top-right, bottom-left, bottom-right.
    const float expectedUv[6][2] { { 0.1f, 0.2f }, { 0.1f, 0.4f }, { 0.3f, 0.2f }, { 0.3f, 0.2f }, { 0.1f, 0.4f }, { 0.3f, 0.4f } };

    for (size_t v = 0; v < 6; ++v)
    {
        const auto* vertex = batch.data() + v * TextLayout::vertexFloats;
        EXPECT_FLOAT_EQ (vertex[2], expectedUv[v][0]);
        EXPECT_FLOAT_EQ (vertex[3], expectedUv[v][1]);
        // Colours are written as red, green, blue, alpha, although the hex value starts with
        // alpha. Red stays 1.0 at about half alpha, so the colour is not multiplied by it.
        EXPECT_FLOAT_EQ (vertex[4], 1.0f);
        EXPECT_FLOAT_EQ (vertex[5], 0.0f);
        EXPECT_FLOAT_EQ (vertex[6], 0.0f);
        EXPECT_NEAR (vertex[7], 128.0f / 255.0f, layoutTolerance);
    }
}

TEST (RendererTextLayout, NothingIsDrawnOrMeasuredWithoutTextColourOrGlyphs)
{
    EXPECT_TRUE (layOut ("", { 0, 0, 100, 20 }, juce::Justification::centred, 9).empty());
    // A colour with alpha 0 must add no vertices at all, rather than invisible ones.
    EXPECT_TRUE (layOut ("A", { 0, 0, 100, 20 }, juce::Justification::centred, 9, juce::Colours::transparentWhite).empty());

    // No bold glyphs exist in this atlas.
    EXPECT_TRUE (layOut ("A", { 0, 0, 100, 20 }, juce::Justification::centred, 9, juce::Colours::white, true).empty());
    // One missing character in a filled table would measure 4.5 at this size; a table without
    // glyphs measures 0.
    EXPECT_FLOAT_EQ (TextLayout::textWidth (makeAtlas(), "A", 9, true), 0.0f);

    EXPECT_FLOAT_EQ (TextLayout::textWidth (makeAtlas(), "", 9, false), 0.0f);
}
