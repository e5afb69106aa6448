/*
 * Keeps built glyph atlases in a message-thread singleton and hands out shared pointers to them,
 * so an atlas still held by a caller outlives the cache.
 */
#include "renderer/SharedGlyphAtlas.h"

#include <utility>
#include <vector>

namespace
{
    class AtlasCache : private juce::DeletedAtShutdown
    {
    public:

        ~AtlasCache() override
        {
            // Resets the singleton pointer, which would otherwise dangle once this object is gone.
            clearSingletonInstance();
        }

        std::shared_ptr<const GlyphAtlas> forTexts (const juce::StringArray& texts)
        {
            JUCE_ASSERT_MESSAGE_THREAD

            for (const auto& [builtFor, atlas] : atlases)
                if (builtFor == texts)
                    return atlas;

            auto built = std::make_shared<GlyphAtlas>();
            built->build (texts);
            atlases.emplace_back (texts, built);
            return built;
        }

        JUCE_DECLARE_SINGLETON (AtlasCache, false)

    private:

        // Entries stay until shutdown. Lookup compares strings in order, so the same texts
        // reordered get a second atlas.
        std::vector<std::pair<juce::StringArray, std::shared_ptr<const GlyphAtlas>>> atlases;
    };

    JUCE_IMPLEMENT_SINGLETON (AtlasCache)
}

std::shared_ptr<const GlyphAtlas> SharedGlyphAtlas::forTexts (const juce::StringArray& texts)
{
    return AtlasCache::getInstance()->forTexts (texts);
}
