#pragma once

#include "BuildPaths.h"
#include "Lv2Instance.h"
#include "support/ExpectedPlugin.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

/** The LV2 bundle this build produced, found by lilv on a search path that holds only it. */
namespace BuiltLv2Plugin
{
    /** One world for the whole test program, as a host reads its plug-ins once. */
    inline Lv2World& world()
    {
        static Lv2World instance (juce::File (BuildPaths::lv2Bundle()).getParentDirectory().getFullPathName().toStdString());
        return instance;
    }

    inline std::string parameterUri (const juce::String& id)
    {
        return std::string (ExpectedPlugin::lv2Uri()) + ":" + id.toStdString();
    }

    /** An instance that runs, or a failed assertion. */
    inline std::unique_ptr<Lv2Instance> instantiate (double sampleRate, int maxBlockSize)
    {
        auto instance = std::make_unique<Lv2Instance> (world(), ExpectedPlugin::lv2Uri(), sampleRate, maxBlockSize);
        EXPECT_EQ (instance->error(), "");
        return instance;
    }

    inline std::vector<std::vector<float>> toFloat (const Signals::Channels& channels)
    {
        std::vector<std::vector<float>> result;

        for (const auto& channel : channels)
            result.emplace_back (channel.begin(), channel.end());

        return result;
    }
}
