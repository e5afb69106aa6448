#pragma once

#include <lv2/urid/urid.h>

#include <deque>
#include <string>
#include <unordered_map>

/** The URI map and unmap features an LV2 host hands its plug-ins. */
class UridMap
{
public:
    UridMap()
    {
        mapData.handle = this;
        mapData.map = [] (LV2_URID_Map_Handle handle, const char* uri) {
            return static_cast<UridMap*> (handle)->map (uri);
        };

        unmapData.handle = this;
        unmapData.unmap = [] (LV2_URID_Unmap_Handle handle, LV2_URID urid) {
            return static_cast<UridMap*> (handle)->unmap (urid);
        };
    }

    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;

    LV2_URID map (const char* uri)
    {
        const auto [entry, added] = ids.emplace (uri, static_cast<LV2_URID> (uris.size() + 1));

        if (added)
            uris.push_back (entry->first);

        return entry->second;
    }

    const char* unmap (LV2_URID urid) const
    {
        return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
    }

    LV2_URID_Map mapData {};
    LV2_URID_Unmap unmapData {};

private:
    // Plug-ins keep the numbers they are handed and may unmap them later, so every
    // URI lives as long as the map, at an address that never moves.
    std::unordered_map<std::string, LV2_URID> ids;
    std::deque<std::string> uris;
};
