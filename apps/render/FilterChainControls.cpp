#include "FilterChainControls.h"
#include "PluginHost.h"
#include "processor/QuellorAudioProcessor.h"

namespace FilterChainControls
{
juce::String format (juce::AudioPluginInstance& plugin, const juce::String& note)
{
    juce::String block ("control = {\n");

    if (note.isNotEmpty())
        block << "    # " << note << "\n";

    // A host sees only the VST3 numbers of the IDs; the plug-in's own processor knows them.
    QuellorAudioProcessor ownProcessor;

    for (auto* own : ownProcessor.getParameters())
    {
        const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID&> (*own).paramID;
        auto* parameter = PluginHost::findParameter (plugin, id);

        if (parameter == nullptr)
            continue;

        const auto isSwitch = parameter->isBoolean() || (parameter->isDiscrete() && parameter->getNumSteps() == 2);
        const auto value = isSwitch ? juce::String (parameter->getValue() > 0.5f ? 1 : 0)
                                    : parameter->getCurrentValueAsText();

        block << "    \"" << id << "\" = " << value << "\n";
    }

    return block + "}\n";
}
}
