#pragma once

#include "renderer/GlyphAtlas.h"

#include <memory>

/** The process's glyph atlases, one for each set of texts, each rasterised once and then shared
    by every renderer that asks for the same texts: an editor opened again, or another
    instance's, finds its atlas ready. They last until JUCE shuts its GUI support down
    (DeletedAtShutdown). */
namespace SharedGlyphAtlas
{
    /** Message thread. The atlas for texts, rasterised now unless an earlier call built it. The
        build uses JUCE's font engine, which is not safe to use from two threads at once: built
        on a thread of its own, it raced with the editor's own text on the message thread. The
        atlas is read-only, so any thread may read it. */
    std::shared_ptr<const GlyphAtlas> forTexts (const juce::StringArray& texts);
}
