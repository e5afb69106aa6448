#include "processor/QuellorAudioProcessor.h"

// JUCE's plug-in client calls this to make the processor; it owns the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuellorAudioProcessor();
}

juce::AudioProcessorEditor* QuellorAudioProcessor::createEditor()
{
    return nullptr;
}
