#include "renderer/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace
{
    constexpr int margin = 2;
    constexpr int cellGap = 3;
    constexpr int styleGap = 4;
    constexpr int sizeGap = 8;

    // Keeps linear filtering from picking up the neighbouring cell's edge.
    constexpr float texelInset = 0.35f;

    constexpr juce::juce_wchar copyrightSign = 0x00a9;
    constexpr juce::juce_wchar degreeSign = 0x00b0;
    constexpr juce::juce_wchar microSign = 0x00b5;
    constexpr juce::juce_wchar multiplicationSign = 0x00d7;

    using CodePoints = std::set<juce::juce_wchar, CodePointOrder>;
    using FontsByCodePoint = std::map<juce::juce_wchar, juce::Font, CodePointOrder>;

    CodePoints collectCodePoints (const juce::StringArray& texts)
    {
        CodePoints codePoints;

        for (const auto& text : texts)
            for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
                codePoints.insert (*p);

        for (auto p = GlyphAtlas::fixedCharacters().getCharPointer(); ! p.isEmpty(); ++p)
            codePoints.insert (*p);

        return codePoints;
    }

    /** Row-by-row placement of glyph cells; y carries on across styles and sizes. */
    struct CellPacker
    {
        int x = margin;
        int y = margin;
        int rowMax = 0;

        void startStyle()
        {
            x = margin;
            rowMax = 0;
        }

        void finishStyle (int gap)
        {
            y += rowMax + gap;
        }

        /** Returns false when the atlas has no room left for a cell of this size. */
        bool place (int cellW, int cellH)
        {
            if (x + cellW + cellGap > GlyphAtlas::imageSize)
            {
                x = margin;
                y += rowMax + cellGap;
                rowMax = 0;
            }

            if (y + cellH + cellGap > GlyphAtlas::imageSize)
                return false;

            rowMax = juce::jmax (rowMax, cellH);
            return true;
        }

        void advance (int cellW)
        {
            x += cellW + cellGap;
        }
    };

    /** The font each code point is drawn with in one style, the system's fallback already
        chosen and further fallback turned off. Asking the system for a fallback is a font
        matching query each time, and one answer covers whole scripts, so the fonts found so
        far (the style's own first) are tried before the system is asked again. */
    FontsByCodePoint resolveFallbacks (const juce::Font& style, const CodePoints& codePoints)
    {
        const auto language = juce::SystemStats::getDisplayLanguage();
        std::vector<juce::Font> candidates { style };
        candidates.front().setFallbackEnabled (false);
        FontsByCodePoint fonts;

        for (const auto codePoint : codePoints)
        {
            auto candidate = std::find_if (candidates.begin(), candidates.end(), [codePoint] (const juce::Font& font) {
                const auto typeface = font.getTypefacePtr();
                return typeface != nullptr && typeface->getNominalGlyphForCodepoint (codePoint).has_value();
            });

            if (candidate == candidates.end())
            {
                auto font = style.findSuitableFontForText (juce::String::charToString (codePoint), language);
                font.setFallbackEnabled (false);
                candidate = candidates.insert (candidates.end(), font);
            }

            fonts.emplace (codePoint, *candidate);
        }

        return fonts;
    }

    /** Every code point of one style laid out at one height: one line of text per font, each
        character on a line of its own so that no pair is kerned or joined. Laying text out
        asks the system for its language every time, which costs more than shaping one
        character, so the characters sharing a font are shaped together. */
    struct StyleLayout
    {
        StyleLayout (const FontsByCodePoint& fonts, float height)
        {
            std::vector<std::pair<juce::Font, juce::String>> lines;

            for (const auto& [codePoint, font] : fonts)
            {
                auto line = std::find_if (lines.begin(), lines.end(), [&font = font] (const auto& l) { return l.first == font; });

                if (line == lines.end())
                    line = lines.insert (lines.end(), { font, {} });

                line->second << juce::String::charToString (codePoint) << "\n";
            }

            for (const auto& [font, text] : lines)
                arrangement.addJustifiedText (font.withHeight (height), text, 0.0f, 0.0f,
                                              std::numeric_limits<float>::max(), juce::Justification::left);

            for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
                firstGlyph.emplace (arrangement.getGlyph (i).getCharacter(), i);
        }

        juce::GlyphArrangement arrangement;
        std::map<juce::juce_wchar, int, CodePointOrder> firstGlyph;
    };

    void rasteriseStyle (const FontsByCodePoint& fonts, float height, juce::Graphics& g,
                         CellPacker& packer, GlyphTable& table)
    {
        constexpr auto atlasSize = static_cast<float> (GlyphAtlas::imageSize);
        constexpr auto half = 1.0f / GlyphAtlas::oversampling;

        StyleLayout layout (fonts, height);
        packer.startStyle();

        for (const auto& [codePoint, font] : fonts)
        {
            const auto found = layout.firstGlyph.find (codePoint);

            if (found == layout.firstGlyph.end())
                continue;

            const auto& glyph = layout.arrangement.getGlyph (found->second);
            const auto box = layout.arrangement.getBoundingBox (found->second, 1, true);
            const auto cellW = juce::jmax (1, static_cast<int> (std::ceil (box.getWidth())));
            const auto cellH = juce::jmax (1, static_cast<int> (std::ceil (box.getHeight())));

            if (! packer.place (cellW, cellH))
                continue;

            GlyphEntry entry;
            const auto x = static_cast<float> (packer.x);
            const auto y = static_cast<float> (packer.y);

            if (cellW > 1 && cellH > 1)
            {
                glyph.draw (g, juce::AffineTransform::translation (x - box.getX(), y - box.getY()));
                entry.texLeft = (x + texelInset) / atlasSize;
                entry.texTop = (y + texelInset) / atlasSize;
                entry.texRight = (x + static_cast<float> (cellW) - texelInset) / atlasSize;
                entry.texBottom = (y + static_cast<float> (cellH) - texelInset) / atlasSize;
            }

            entry.width = static_cast<float> (cellW) * half;
            entry.height = static_cast<float> (cellH) * half;
            entry.bearingX = (box.getX() - glyph.getLeft()) * half;
            entry.bearingY = (box.getY() - glyph.getBaselineY()) * half;
            // The advance cell's width is the glyph's advance.
            entry.advance = box.getWidth() * half;
            table[codePoint] = entry;

            packer.advance (cellW);
        }
    }
}

const juce::String& GlyphAtlas::fixedCharacters()
{
    static const auto characters = juce::String ("0123456789.,:;!?-+*/%()[]{}=<>|_~@#$&^\"' ")
                                 + juce::String::charToString (copyrightSign)
                                 + juce::String::charToString (degreeSign)
                                 + juce::String::charToString (microSign)
                                 + juce::String::charToString (multiplicationSign)
                                 + "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    return characters;
}

void GlyphAtlas::build (const juce::StringArray& texts)
{
    const auto codePoints = collectCodePoints (texts);

    for (auto& styles : tables)
        for (auto& t : styles)
            t.clear();

    image = juce::Image (juce::Image::SingleChannel, imageSize, imageSize, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);

    CellPacker packer;
    const auto anyHeight = sizes.front() * oversampling;
    const auto plainFonts = resolveFallbacks (juce::Font (juce::FontOptions { anyHeight }), codePoints);
    const auto boldFonts = resolveFallbacks (juce::Font (juce::FontOptions { anyHeight, juce::Font::bold }), codePoints);

    for (size_t i = 0; i < sizes.size(); ++i)
    {
        const auto height = sizes[i] * oversampling;
        const juce::Font plain (juce::FontOptions { height });

        ascent[i] = plain.getAscent() / oversampling;
        descent[i] = plain.getDescent() / oversampling;

        rasteriseStyle (plainFonts, height, g, packer, tables[i][0]);
        packer.finishStyle (styleGap);
        rasteriseStyle (boldFonts, height, g, packer, tables[i][1]);
        packer.finishStyle (sizeGap);
    }

    usedHeight = juce::jmin (packer.y, imageSize);
}

const GlyphTable& GlyphAtlas::table (int sizeIndex, bool bold) const
{
    return tables[static_cast<size_t> (sizeIndex)][bold ? 1 : 0];
}
