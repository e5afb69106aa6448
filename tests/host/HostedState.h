#pragma once

#include "PluginHost.h"
#include "support/ExpectedPlugin.h"

/** What the state tests read and set on a hosted plug-in. */
namespace HostedState
{
    /** Every parameter's normalised value, in the host's order. */
    inline std::vector<float> normalisedValues (juce::AudioPluginInstance& plugin)
    {
        std::vector<float> values;

        for (const auto& id : ExpectedPlugin::parameterIds())
            values.push_back (PluginHost::findParameter (plugin, id)->getValue());

        return values;
    }

    /** Runs one block, as a playing host does, so that the processor has taken the
        controller's latest edits before a state is saved or loaded.
    */
    inline void settle (juce::AudioPluginInstance& plugin)
    {
        PluginHost::prepare (plugin, 2, 48000.0, 64);
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        PluginHost::process (plugin, block, 64);
    }

    inline void setChangedValues (juce::AudioPluginInstance& plugin)
    {
        for (const auto& [id, value] : ExpectedPlugin::changedValues())
            PluginHost::setPlainValue (*PluginHost::findParameter (plugin, id), value);

        settle (plugin);
    }
}
