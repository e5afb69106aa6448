// The glyph atlas as the system's fonts rasterise it: the fixed set, the
// registered Chinese labels through the font fallback, the packing, and the
// sharing of one atlas between the renderers that ask for the same texts.

#include <gtest/gtest.h>

#include "renderer/GlyphAtlas.h"
#include "renderer/SharedGlyphAtlas.h"
#include "renderer/Utf8Text.h"

#include <algorithm>
#include <set>
#include <vector>

namespace
{
    // More than this many pixels of a cell must carry ink for a visible glyph.
    constexpr int inkedPixelsForAVisibleGlyph = 4;

    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // Characters repeat between labels; one label also holds brackets and another ends in a space.
    const juce::StringArray& chineseLabels()
    {
        static const juce::StringArray labels = [] {
            juce::StringArray result;

            for (const auto* label : { "门限后", "门限前", "阈值", "比例", "启动", "释放", "衰减上限", "启用降噪", "衰减量",
                                       "实时频谱", "降噪阈值(可拖拽)", "降噪后输出", "降噪已关闭", "打开右上角开关后生效", "延迟 " })
                result.add (utf8 (label));

            return result;
        }();

        return labels;
    }

    /** Built once: rasterising twelve tables of glyphs is the slow part of these tests. */
    const GlyphAtlas& editorAtlas()
    {
        // Shared read-only by the tests below; a test that needs other characters builds its own
        // atlas, because a further build replaces the registered ones.
        static const auto atlas = [] {
            GlyphAtlas a;
            a.build (chineseLabels());
            return a;
        }();

        return atlas;
    }

    // Texture coordinates are fractions of the image's side, so 0.25 on an image 1000 pixels wide
    // would mean pixel 250. Rounding goes outwards, which makes a partly covered pixel count as
    // part of the cell.
    juce::Rectangle<int> cellPixels (const GlyphEntry& e)
    {
        const auto size = static_cast<float> (GlyphAtlas::imageSize);
        return juce::Rectangle<float>::leftTopRightBottom (e.texLeft * size, e.texTop * size,
                                                           e.texRight * size, e.texBottom * size)
            .getSmallestIntegerContainer();
    }

    // Alpha above zero counts as ink, the faintest smoothed edge included. The right and bottom
    // edges are exclusive, and an empty rectangle gives 0.
    int inkedPixels (const juce::Image& image, juce::Rectangle<int> cell)
    {
        auto count = 0;

        for (int y = cell.getY(); y < cell.getBottom(); ++y)
            for (int x = cell.getX(); x < cell.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                    ++count;

        return count;
    }
}

TEST (RendererGlyphAtlas, FixedCharacterSetHoldsNinetySevenDistinctCharacters)
{
    const auto& fixed = GlyphAtlas::fixedCharacters();
    EXPECT_EQ (fixed.length(), 97);

    std::set<juce::juce_wchar> distinct;

    for (auto p = fixed.getCharPointer(); ! p.isEmpty(); ++p)
        distinct.insert (*p);

    EXPECT_EQ (distinct.size(), 97u);
    // U+00B5 is the micro sign; a set with the Greek mu U+03BC in its place would pass both counts
    // and fail here.
    EXPECT_EQ (distinct.count (0x00b5), 1u);
    EXPECT_EQ (distinct.count ('"'), 1u);
}

TEST (RendererGlyphAtlas, EveryRegisteredChineseCharacterGetsAnInkedCellInEverySizeAndStyle)
{
    const auto& atlas = editorAtlas();
    ASSERT_TRUE (atlas.image.isValid());

    constexpr juce::juce_wchar firstUnifiedIdeograph = 0x4e00;
    auto ideographs = 0;

    for (const auto& label : chineseLabels())
    {
        for (auto p = label.getCharPointer(); ! p.isEmpty(); ++p)
        {
            // Skips the brackets and the space, as a space has no ink to find. The label with the
            // brackets therefore adds 7 to the count, not 9.
            if (*p < firstUnifiedIdeograph)
                continue;

            ++ideographs;

            for (int size = 0; size < GlyphAtlas::numSizes; ++size)
            {
                for (const auto bold : { false, true })
                {
                    const auto& table = atlas.table (size, bold);
                    const auto found = table.find (*p);
                    ASSERT_NE (found, table.end()) << juce::String::charToString (*p) << " at size index " << size;

                    const auto& entry = found->second;
                    EXPECT_GT (entry.texRight, entry.texLeft);
                    EXPECT_GT (entry.texBottom, entry.texTop);
                    EXPECT_GT (entry.advance, 0.0f);
                    // A glyph can have a cell and an advance and still be blank; only the pixels
                    // tell. At least 5 must be inked, as the limit itself does not pass.
                    EXPECT_GT (inkedPixels (atlas.image, cellPixels (entry)), inkedPixelsForAVisibleGlyph)
                        << juce::String::charToString (*p) << " at size index " << size << (bold ? " bold" : "");
                }
            }
        }
    }

    // The labels hold 58 ideographs; fewer means the labels themselves were misread.
    EXPECT_EQ (ideographs, 58);
}

TEST (RendererGlyphAtlas, FixedCharactersAreInEveryTableAndUnregisteredOnesAreNot)
{
    const auto& atlas = editorAtlas();

    for (int size = 0; size < GlyphAtlas::numSizes; ++size)
    {
        for (const auto bold : { false, true })
        {
            const auto& table = atlas.table (size, bold);

            for (auto p = GlyphAtlas::fixedCharacters().getCharPointer(); ! p.isEmpty(); ++p)
                EXPECT_EQ (table.count (*p), 1u) << juce::String::charToString (*p);

            // U+9F8D is in neither the fixed set nor the labels, so finding it would mean that a
            // table holds characters nobody registered.
            EXPECT_EQ (table.count (0x9f8d), 0u);
            EXPECT_GT (inkedPixels (atlas.image, cellPixels (table.at ('W'))), inkedPixelsForAVisibleGlyph);
        }
    }
}

TEST (RendererGlyphAtlas, CellsAreOneFontHeightTallInBaseUnitsAndGrowWithTheSize)
{
    const auto& atlas = editorAtlas();

    for (int size = 0; size < GlyphAtlas::numSizes; ++size)
    {
        const auto s = GlyphAtlas::sizes[static_cast<size_t> (size)];
        const auto& m = atlas.table (size, false).at ('M');

        // Rasterised at twice the height and halved again.
        EXPECT_FLOAT_EQ (m.height, s);
        // Ascent and descent together fill the font height. The tolerance is 1 percent of the
        // size, which would be 0.12 at a size of 12.
        EXPECT_NEAR (atlas.ascent[static_cast<size_t> (size)] + atlas.descent[static_cast<size_t> (size)], s, 0.01f * s);
        // Here y grows downwards from the baseline, so the top of the cell lies at minus the
        // ascent.
        EXPECT_NEAR (m.bearingY, -atlas.ascent[static_cast<size_t> (size)], 0.01f * s);

        if (size > 0)
        {
            EXPECT_GT (m.advance, atlas.table (size - 1, false).at ('M').advance);
        }
    }

    // Bold glyphs are wider than plain ones.
    EXPECT_GT (atlas.table (5, true).at ('M').advance, atlas.table (5, false).at ('M').advance);
}

TEST (RendererGlyphAtlas, CellsLieInsideTheImageAndNeverOverlap)
{
    const auto& atlas = editorAtlas();
    std::vector<juce::Rectangle<int>> cells;

    // Gathers the cells of all sizes and styles together, because they share one image. Entries
    // without width in the texture take up no pixels and are left out.
    for (const auto& styles : atlas.tables)
        for (const auto& table : styles)
            for (const auto& [codePoint, entry] : table)
                if (entry.texRight > entry.texLeft)
                    cells.push_back (cellPixels (entry));

    const juce::Rectangle<int> imageBounds { GlyphAtlas::imageSize, GlyphAtlas::imageSize };
    // With the cells in order of their top edge, the inner loop can stop at the first one that
    // starts at or below the current cell's bottom, since those after it start no higher. A cell
    // covering rows 10 to 29 is compared with one starting at 29, but not with one starting at 30.
    std::sort (cells.begin(), cells.end(), [] (const auto& a, const auto& b) { return a.getY() < b.getY(); });

    for (size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_TRUE (imageBounds.contains (cells[i]));

        for (size_t j = i + 1; j < cells.size() && cells[j].getY() < cells[i].getBottom(); ++j)
            EXPECT_FALSE (cells[i].intersects (cells[j])) << cells[i].toString() << " and " << cells[j].toString();
    }
}

TEST (RendererGlyphAtlas, RebuildingReplacesTheRegisteredCharacters)
{
    GlyphAtlas atlas;
    atlas.build ({ utf8 ("阈值") });
    EXPECT_EQ (atlas.table (0, false).count (0x9608), 1u);

    // The second build runs on the same object, so U+9608 from the first text must be gone and
    // U+6BD4 from the second present.
    atlas.build ({ utf8 ("比例") });
    EXPECT_EQ (atlas.table (0, false).count (0x9608), 0u);
    EXPECT_EQ (atlas.table (0, false).count (0x6bd4), 1u);
}

// Only the rows above usedHeight are uploaded; a cell reaching below them would be drawn from
// whatever the texture held there.
TEST (RendererGlyphAtlas, EveryCellLiesInTheRowsThatAreUploadedAndNothingIsInkedBelowThem)
{
    const auto& atlas = editorAtlas();
    ASSERT_GT (atlas.usedHeight, 0);
    ASSERT_LE (atlas.usedHeight, GlyphAtlas::imageSize);

    for (int size = 0; size < GlyphAtlas::numSizes; ++size)
        for (const auto bold : { false, true })
            for (const auto& [codePoint, entry] : atlas.table (size, bold))
            {
                if (entry.texBottom > 0.0f)
                {
                    EXPECT_LE (cellPixels (entry).getBottom(), atlas.usedHeight) << juce::String::charToString (codePoint);
                }
            }

    // The rectangle is given as x, y, width and height. It is empty when usedHeight equals the
    // image size, and the count is then 0.
    EXPECT_EQ (inkedPixels (atlas.image, { 0, atlas.usedHeight, GlyphAtlas::imageSize, GlyphAtlas::imageSize - atlas.usedHeight }), 0);
}

// Editors opened again, or several instances' editors, must get the one atlas built for their
// texts, and a renderer with other texts one that holds those.
TEST (SharedGlyphAtlas, TheSameTextsShareOneAtlasAndOtherTextsGetTheirOwn)
{
    const auto first = SharedGlyphAtlas::forTexts (chineseLabels());
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->table (0, false).count (0x9608), 1u);
    // Compares pointers, so an atlas built afresh with equal contents would fail.
    EXPECT_EQ (SharedGlyphAtlas::forTexts (chineseLabels()), first);

    // This character is U+9F8D, which the labels lack, so neither atlas could serve for the
    // other's texts.
    const juce::StringArray otherTexts { utf8 ("龍") };
    const auto other = SharedGlyphAtlas::forTexts (otherTexts);
    ASSERT_NE (other, nullptr);
    EXPECT_NE (other, first);
    EXPECT_EQ (other->table (0, false).count (0x9f8d), 1u);
    EXPECT_EQ (other->table (0, false).count (0x9608), 0u);
}
