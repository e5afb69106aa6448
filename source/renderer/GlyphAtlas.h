#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <map>

/** Where one pre-rasterised glyph lies in the atlas and how it sits on the
    baseline; every length is in units of its atlas size. */
struct GlyphEntry
{
    float texLeft = 0.0f, texTop = 0.0f, texRight = 0.0f, texBottom = 0.0f;
    float width = 0.0f, height = 0.0f;
    float bearingX = 0.0f, bearingY = 0.0f;
    float advance = 0.0f;
};

/** Orders code points as unsigned values, whatever the signedness of juce_wchar. */
struct CodePointOrder
{
    bool operator() (juce::juce_wchar a, juce::juce_wchar b) const noexcept
    {
        return static_cast<uint32_t> (a) < static_cast<uint32_t> (b);
    }
};

using GlyphTable = std::map<juce::juce_wchar, GlyphEntry, CodePointOrder>;

/** Glyphs for the six text sizes the editor uses, plain and bold, rasterised
    once into one image that is later uploaded as a single texture. */
struct GlyphAtlas
{
    static constexpr int numSizes = 6;
    static constexpr int numStyles = 2;
    static constexpr std::array<float, numSizes> sizes { 9.0f, 10.0f, 11.0f, 12.0f, 15.0f, 17.0f };

    /** Glyphs are rasterised at this multiple of their size so that they stay sharp at twice the canvas scale. */
    static constexpr float oversampling = 2.0f;
    static constexpr int imageSize = 2048;

    /** Latin letters, digits and the symbols any label or value text may use. */
    static const juce::String& fixedCharacters();

    /** Rasterises the fixed characters plus every character of texts into a new image and tables. */
    void build (const juce::StringArray& texts);

    const GlyphTable& table (int sizeIndex, bool bold) const;

    /** Coverage only (one channel): a quarter of the bytes to fill and upload. */
    juce::Image image;

    /** The rows from the top that hold glyphs; the rest of the image stays empty. */
    int usedHeight = 0;
    std::array<std::array<GlyphTable, numStyles>, numSizes> tables;
    std::array<float, numSizes> ascent {};
    std::array<float, numSizes> descent {};
};
