#pragma once

#include "UridMap.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>

#include <cstdint>
#include <cstring>
#include <vector>

/** What a host hands an LV2 plug-in when it instantiates it: the URI map, the block-length,
    atom-sequence and rate options, and the promise that blocks stay within those lengths.
    The options point into this object, so it must outlive the instance it was handed to.
*/
class HostFeatures
{
public:
    /** @param nominalBlockLength  the usual block length, or 0 for a host that has none */
    HostFeatures (UridMap& urids, int32_t minBlockLength, int32_t maxBlockLength, int32_t nominalBlockLength,
                  int32_t sequenceBytes, float sampleRateToGive)
        : minBlock (minBlockLength), maxBlock (maxBlockLength), nominalBlock (nominalBlockLength),
          sequenceSize (sequenceBytes), sampleRate (sampleRateToGive)
    {
        const auto intType = urids.map (LV2_ATOM__Int);
        const auto floatType = urids.map (LV2_ATOM__Float);
        const auto option = [] (LV2_URID key, LV2_URID type, uint32_t size, const void* value) {
            return LV2_Options_Option { LV2_OPTIONS_INSTANCE, 0, key, size, type, value };
        };

        options.push_back (option (urids.map (LV2_BUF_SIZE__minBlockLength), intType, sizeof (int32_t), &minBlock));
        options.push_back (option (urids.map (LV2_BUF_SIZE__maxBlockLength), intType, sizeof (int32_t), &maxBlock));

        if (nominalBlock > 0)
            options.push_back (option (urids.map (LV2_BUF_SIZE__nominalBlockLength), intType, sizeof (int32_t), &nominalBlock));

        options.push_back (option (urids.map (LV2_BUF_SIZE__sequenceSize), intType, sizeof (int32_t), &sequenceSize));
        options.push_back (option (urids.map (LV2_PARAMETERS__sampleRate), floatType, sizeof (float), &sampleRate));
        options.push_back (option (0, 0, 0, nullptr));

        featureList = {
            { LV2_URID__map, &urids.mapData },
            { LV2_URID__unmap, &urids.unmapData },
            { LV2_OPTIONS__options, options.data() },
            { LV2_BUF_SIZE__boundedBlockLength, nullptr },
        };

        for (auto& feature : featureList)
            features.push_back (&feature);

        features.push_back (nullptr);
    }

    HostFeatures (const HostFeatures&) = delete;
    HostFeatures& operator= (const HostFeatures&) = delete;

    /** The null-terminated list lilv_plugin_instantiate takes. */
    const LV2_Feature* const* get() const noexcept { return features.data(); }

    bool provides (const char* uri) const
    {
        for (const auto& feature : featureList)
            if (std::strcmp (feature.URI, uri) == 0)
                return true;

        return false;
    }

private:
    int32_t minBlock, maxBlock, nominalBlock, sequenceSize;
    float sampleRate;
    std::vector<LV2_Options_Option> options;
    std::vector<LV2_Feature> featureList;
    std::vector<const LV2_Feature*> features;
};
