#include "FilterChainControls.h"
#include "PluginHost.h"
#include "processor/QuellorAudioProcessor.h"

#include <cmath>

namespace
{
    /** The plain value as a control takes it: a switch or a choice as its index, any other
        with as many decimals as its step has. */
    juce::String controlValue (const juce::RangedAudioParameter& own, float normalised)
    {
        const auto& range = own.getNormalisableRange();
        const auto plain = range.convertFrom0to1 (normalised);

        if (own.isBoolean() || own.isDiscrete())
            return juce::String (juce::roundToInt (plain));

        if (range.interval <= 0.0f)
            return juce::String (plain);

        const auto decimals = juce::jlimit (0, 6, static_cast<int> (std::ceil (-std::log10 (range.interval) - 1.0e-6f)));
        return juce::String (plain, decimals);
    }
}

namespace FilterChainControls
{
    juce::String format (juce::AudioPluginInstance& plugin, const juce::String& note)
    {
        juce::String block ("control = {\n");

        if (note.isNotEmpty())
            block << "    # " << note << "\n";

        // A host sees only the VST3 numbers of the IDs and normalised values; the plug-in's own
        // processor knows the IDs and ranges.
        QuellorAudioProcessor ownProcessor;

        for (auto* parameter : ownProcessor.getParameters())
        {
            const auto* own = dynamic_cast<const juce::RangedAudioParameter*> (parameter);
            auto* hosted = own != nullptr ? PluginHost::findParameter (plugin, own->getParameterID()) : nullptr;

            if (hosted != nullptr)
                block << "    \"" << own->getParameterID() << "\" = " << controlValue (*own, hosted->getValue()) << "\n";
        }

        return block + "}\n";
    }
}
