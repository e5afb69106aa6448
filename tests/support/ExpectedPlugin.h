#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/ParameterTable.h"

#include <map>

/** What the plug-in must show a host. The parameters come from the plug-in's own table (the
    one list of them); everything else is written out independently of its code. */
namespace ExpectedPlugin
{
    /** The parameter IDs in the host's order, as the plug-in's table lists them. */
    inline juce::StringArray parameterIds()
    {
        juce::StringArray ids;

        for (const auto& p : ParameterTable::entries())
            ids.add (p.id);

        return ids;
    }

    /** Plain values, one per parameter, all away from the defaults and on each one's grid:
        a state that restores them all restores every parameter. */
    inline std::map<juce::String, float> changedValues()
    {
        std::map<juce::String, float> values { { "denoiseEnabled", 0.0f }, { "threshold", -12.3f }, { "ratio", 45.6f }, { "attack", 0.37f }, { "release", 1234.0f }, { "denoiseRange", 71.9f }, { "denoiseMode", 1.0f }, { "noiseTracking", 1.0f }, { "gateFloor", -42.5f }, { "gateHold", 87.0f }, { "humRemoval", 2.0f } };

        for (int n = 1; n <= 16; ++n)
            values["denoiseNode" + juce::String (n) + "Db"] = -1.5f * static_cast<float> (n) - 0.1f;

        return values;
    }

    inline juce::StringArray parameterNames()
    {
        juce::StringArray names;

        for (const auto& p : ParameterTable::entries())
            names.add (p.name);

        return names;
    }

    struct Range
    {
        float minimum, maximum, defaultValue;
    };

    /** Each parameter's plain range and default, by ID (the switch runs from 0 to 1). */
    inline std::map<juce::String, Range> parameterRanges()
    {
        std::map<juce::String, Range> ranges;

        for (const auto& p : ParameterTable::entries())
            ranges[p.id] = { p.minimum, p.maximum, p.defaultValue };

        return ranges;
    }

    /** The LV2 plug-in's URI, which hosts keep in their sessions. */
    inline const char* lv2Uri() { return "urn:brindlemoor:tarvelo"; }

    struct LayoutCase
    {
        juce::AudioChannelSet input, output;
        bool accepted;

        juce::AudioProcessor::BusesLayout layout() const
        {
            juce::AudioProcessor::BusesLayout result;
            result.inputBuses.add (input);
            result.outputBuses.add (output);
            return result;
        }
    };

    /** Only equal mono or stereo buses are accepted. */
    inline std::vector<LayoutCase> layoutCases()
    {
        using Set = juce::AudioChannelSet;
        return { { Set::mono(), Set::mono(), true },
                 { Set::stereo(), Set::stereo(), true },
                 { Set::mono(), Set::stereo(), false },
                 { Set::stereo(), Set::mono(), false },
                 { Set::create5point1(), Set::create5point1(), false },
                 { Set::quadraphonic(), Set::quadraphonic(), false },
                 { Set::disabled(), Set::disabled(), false },
                 { Set::disabled(), Set::stereo(), false } };
    }
}
