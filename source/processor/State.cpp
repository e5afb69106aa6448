#include "processor/QuellorAudioProcessor.h"

// The saved state is the parameter tree alone, as XML inside JUCE's binary
// wrapper: hosts and saved projects depend on this exact format.

void QuellorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = parameters.copyState();

    if (const auto xml = state.createXml())
    {
        putInParameterOrder (*xml);
        copyXmlToBinary (*xml, destData);
    }
}

// The tree keeps its children in the order they were first touched; saved
// projects list them in the host's parameter order, which is easier to read and
// to compare between saves.
void QuellorAudioProcessor::putInParameterOrder (juce::XmlElement& xml) const
{
    std::vector<juce::XmlElement*> ordered;

    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (auto* element = xml.getChildByAttribute ("id", ranged->getParameterID()))
                ordered.push_back (element);

    for (auto* element : ordered)
        xml.removeChildElement (element, false);

    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        xml.prependChildElement (*it);
}

void QuellorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    keepValuesMissingFrom (state);
    parameters.replaceState (state);
}

// A parameter the saved state does not mention keeps its current value (the value
// tree would otherwise reset it to its default), so that loading a state saved by
// an older version never loses a setting.
void QuellorAudioProcessor::keepValuesMissingFrom (juce::ValueTree& state) const
{
    static const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    for (auto* parameter : getParameters())
    {
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            if (! state.getChildWithProperty (idProperty, ranged->getParameterID()).isValid())
            {
                juce::ValueTree child (paramType);
                child.setProperty (idProperty, ranged->getParameterID(), nullptr);
                child.setProperty (valueProperty, ranged->convertFrom0to1 (ranged->getValue()), nullptr);
                state.appendChild (child, nullptr);
            }
        }
    }
}
