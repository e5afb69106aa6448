/*
 * Gathers text as vertices in textBatch and draws the whole batch with one call when flushText
 * runs. Drawing a shape triggers that flush, so text requested earlier stays beneath it. Measuring
 * and layout read the same atlas that the batch samples as a texture.
 */
#include "renderer/GLUi.h"

#include "renderer/TextLayout.h"
#include "renderer/VertexAttributes.h"

using namespace juce::gl;

namespace
{
    using VertexAttributes::floatBytes;
    // A vertex is position, texture coordinates and colour, in that order; the offsets must match
    // what appendText writes.
    constexpr size_t textStride = TextLayout::vertexFloats * floatBytes;
    constexpr size_t uvOffset = 2 * floatBytes;
    constexpr size_t colourOffset = 4 * floatBytes;
}

void GLUi::drawText (const juce::String& textToDraw, const juce::Rectangle<float>& area,
                     juce::Justification justification, float size, juce::Colour colour, bool bold)
{
    // This only counts the text; it is still appended below with the glyphs at hand.
    if (! TextLayout::coversText (uploadedAtlas(), textToDraw, size, bold))
        ++textsWithMissingGlyphs;

    TextLayout::appendText (textBatch, uploadedAtlas(), textToDraw, area, justification, size, colour, bold);
}

float GLUi::getTextWidth (const juce::String& textToMeasure, float size, bool bold)
{
    return TextLayout::textWidth (uploadedAtlas(), textToMeasure, size, bold);
}

void GLUi::flushText()
{
    if (textBatch.empty())
        return;

    textProgram.use();
    setViewUniforms (text.uView, text.uScale, text.uOff, textState);
    text.uTex->set (0);
    applyClip (text.uClip, text.uClipOn, textState);

    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, atlasTexture);

    glBindBuffer (GL_ARRAY_BUFFER, textBuffer);
    glBufferData (GL_ARRAY_BUFFER, static_cast<GLsizeiptr> (textBatch.size() * floatBytes), textBatch.data(), GL_DYNAMIC_DRAW);
    VertexAttributes::enable (text.aPos.get(), 2, textStride, 0);
    VertexAttributes::enable (text.aUv.get(), 2, textStride, uvOffset);
    VertexAttributes::enable (text.aCol.get(), 4, textStride, colourOffset);
    glDrawArrays (GL_TRIANGLES, 0, static_cast<GLsizei> (textBatch.size() / TextLayout::vertexFloats));
    VertexAttributes::disable (text.aPos.get());
    VertexAttributes::disable (text.aUv.get());
    VertexAttributes::disable (text.aCol.get());

    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindTexture (GL_TEXTURE_2D, 0);
    // Without this the same text would be drawn again at the next flush.
    textBatch.clear();
}
