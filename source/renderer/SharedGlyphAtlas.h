#pragma once

#include "renderer/GlyphAtlas.h"

#include <future>
#include <memory>

/** The process's glyph atlases, one for each set of texts, each rasterised once on a thread of
    its own and then shared by every renderer that asks for the same texts: an editor opened
    again, or another instance's, finds its atlas ready. They last until JUCE shuts its GUI
    support down (DeletedAtShutdown). */
namespace SharedGlyphAtlas
{
    using Pending = std::shared_future<std::shared_ptr<const GlyphAtlas>>;

    /** Any thread. The atlas for texts, whose build starts now unless an earlier call started it;
        get() on the result waits for it. The atlas is read-only, so any thread may read it. The
        build uses JUCE's fonts: a caller waits for it before JUCE's GUI support may shut down. */
    Pending forTexts (const juce::StringArray& texts);
}
