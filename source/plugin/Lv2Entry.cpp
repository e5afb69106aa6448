// The LV2 bundle's entry point. JUCE's LV2 client sizes its buffers from the host's
// maximum block length and prepares the processor at the host's rate without looking at
// either, so an instance the host asks for with a length that is not a usable positive
// count, or a rate that is not a positive number, is refused here before the client sees it.
// The client's own descriptor is compiled under another name (see cmake/Plugin.cmake).

#include "lv2/atom/atom.h"
#include "lv2/buf-size/buf-size.h"
#include "lv2/core/lv2.h"
#include "lv2/options/options.h"
#include "lv2/urid/urid.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

extern "C" const LV2_Descriptor* juceLv2Descriptor (uint32_t index);

namespace
{
    // Far beyond any host's block (about 22 s at 48 kHz), small enough that the client's
    // buffers of this length are a few megabytes.
    constexpr std::int64_t largestBlockLength = 1 << 20;

    const void* featureData (const LV2_Feature* const* features, const char* uri)
    {
        if (features != nullptr)
            for (auto* const* feature = features; *feature != nullptr; ++feature)
                if (std::strcmp ((*feature)->URI, uri) == 0)
                    return (*feature)->data;

        return nullptr;
    }

    /** The host's maximum block length, if it gives one as a number; nothing when it gives none. */
    std::optional<double> maxBlockLength (const LV2_Feature* const* features)
    {
        const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
        const auto* options = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));

        if (map == nullptr || options == nullptr)
            return std::nullopt;

        const auto urid = [map] (const char* uri) { return map->map (map->handle, uri); };
        const auto key = urid (LV2_BUF_SIZE__maxBlockLength);

        for (auto* option = options; option->key != 0 || option->value != nullptr; ++option)
        {
            if (option->key != key || option->value == nullptr)
                continue;

            if (option->type == urid (LV2_ATOM__Int) && option->size == sizeof (int32_t))
                return *static_cast<const int32_t*> (option->value);
            if (option->type == urid (LV2_ATOM__Long) && option->size == sizeof (int64_t))
                return static_cast<double> (*static_cast<const int64_t*> (option->value));
            if (option->type == urid (LV2_ATOM__Float) && option->size == sizeof (float))
                return *static_cast<const float*> (option->value);
            if (option->type == urid (LV2_ATOM__Double) && option->size == sizeof (double))
                return *static_cast<const double*> (option->value);

            return std::nullopt;
        }

        return std::nullopt;
    }

    LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
    {
        if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
            return nullptr;

        // Without the option the client refuses the instance itself.
        if (const auto length = maxBlockLength (features))
            if (! (*length >= 1.0 && *length <= static_cast<double> (largestBlockLength)))
                return nullptr;

        const auto* client = juceLv2Descriptor (0);
        return client->instantiate (client, sampleRate, bundlePath, features);
    }
}

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    const auto* client = juceLv2Descriptor (index);

    if (client == nullptr)
        return nullptr;

    static const LV2_Descriptor guarded = [client] {
        auto descriptor = *client;
        descriptor.instantiate = instantiate;
        return descriptor;
    }();

    return &guarded;
}
