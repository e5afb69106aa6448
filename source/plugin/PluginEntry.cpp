#include "editor/QuellorAudioProcessorEditor.h"
#include "processor/QuellorAudioProcessor.h"

// JUCE's plug-in client calls this to make the processor; it owns the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new QuellorAudioProcessor();
}

// Defined here rather than beside the processor, so that the processor never depends on its editor.
juce::AudioProcessorEditor* QuellorAudioProcessor::createEditor()
{
    return new QuellorAudioProcessorEditor (*this);
}
