#include "renderer/SharedGlyphAtlas.h"

#include <mutex>
#include <utility>
#include <vector>

namespace
{
    class AtlasCache : private juce::DeletedAtShutdown
    {
    public:

        ~AtlasCache() override
        {
            clearSingletonInstance();
        }

        SharedGlyphAtlas::Pending forTexts (const juce::StringArray& texts)
        {
            const std::lock_guard<std::mutex> guard (lock);

            for (const auto& [builtFor, atlas] : atlases)
                if (builtFor == texts)
                    return atlas;

            SharedGlyphAtlas::Pending atlas = std::async (std::launch::async, [texts] {
                auto built = std::make_shared<GlyphAtlas>();
                built->build (texts);
                return std::shared_ptr<const GlyphAtlas> (std::move (built));
            });

            atlases.emplace_back (texts, atlas);
            return atlas;
        }

        JUCE_DECLARE_SINGLETON (AtlasCache, false)

    private:

        std::mutex lock;
        std::vector<std::pair<juce::StringArray, SharedGlyphAtlas::Pending>> atlases;
    };

    JUCE_IMPLEMENT_SINGLETON (AtlasCache)
}

SharedGlyphAtlas::Pending SharedGlyphAtlas::forTexts (const juce::StringArray& texts)
{
    return AtlasCache::getInstance()->forTexts (texts);
}
