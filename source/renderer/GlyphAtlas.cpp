#include "renderer/GlyphAtlas.h"

#include <cmath>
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
        chosen and further fallback turned off: asking the system for a fallback is the dearest
        step of laying a character out, and its answer does not depend on the size. */
    FontsByCodePoint resolveFallbacks (const juce::Font& style, const CodePoints& codePoints)
    {
        const auto language = juce::SystemStats::getDisplayLanguage();
        FontsByCodePoint fonts;

        for (const auto codePoint : codePoints)
        {
            auto font = style.findSuitableFontForText (juce::String::charToString (codePoint), language);
            font.setFallbackEnabled (false);
            fonts.emplace (codePoint, font);
        }

        return fonts;
    }

    void rasteriseStyle (const FontsByCodePoint& fonts, float height, juce::Graphics& g,
                         CellPacker& packer, GlyphTable& table)
    {
        constexpr auto atlasSize = static_cast<float> (GlyphAtlas::imageSize);
        constexpr auto half = 1.0f / GlyphAtlas::oversampling;

        packer.startStyle();

        for (const auto& [codePoint, font] : fonts)
        {
            juce::GlyphArrangement arrangement;
            arrangement.addLineOfText (font.withHeight (height), juce::String::charToString (codePoint), 0.0f, 0.0f);

            if (arrangement.getNumGlyphs() == 0)
                continue;

            const auto box = arrangement.getBoundingBox (0, 1, true);
            const auto cellW = juce::jmax (1, static_cast<int> (std::ceil (box.getWidth())));
            const auto cellH = juce::jmax (1, static_cast<int> (std::ceil (box.getHeight())));

            if (! packer.place (cellW, cellH))
                continue;

            GlyphEntry entry;
            const auto x = static_cast<float> (packer.x);
            const auto y = static_cast<float> (packer.y);

            if (cellW > 1 && cellH > 1)
            {
                arrangement.draw (g, juce::AffineTransform::translation (x - box.getX(), y - box.getY()));
                entry.texLeft = (x + texelInset) / atlasSize;
                entry.texTop = (y + texelInset) / atlasSize;
                entry.texRight = (x + static_cast<float> (cellW) - texelInset) / atlasSize;
                entry.texBottom = (y + static_cast<float> (cellH) - texelInset) / atlasSize;
            }

            entry.width = static_cast<float> (cellW) * half;
            entry.height = static_cast<float> (cellH) * half;
            entry.bearingX = box.getX() * half;
            entry.bearingY = box.getY() * half;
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

    image = juce::Image (juce::Image::ARGB, imageSize, imageSize, true, juce::SoftwareImageType());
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
}

const GlyphTable& GlyphAtlas::table (int sizeIndex, bool bold) const
{
    return tables[static_cast<size_t> (sizeIndex)][bold ? 1 : 0];
}
