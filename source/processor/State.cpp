#include "processor/QuellorAudioProcessor.h"
#include "processor/SavedNumber.h"
#include "processor/StateLimits.h"

// The saved state is the parameter tree, as XML inside JUCE's binary wrapper: hosts and
// saved projects depend on this exact format. An editor the user resized adds its size as
// two attributes of the document's root, which versions that know nothing of them keep in
// their tree and save again; a state without them leaves the size as it is.

namespace
{
    const char* const editorWidthAttribute = "editorWidth";
    const char* const editorHeightAttribute = "editorHeight";
    constexpr int defaultEditorWidth = 860;
    constexpr int defaultEditorHeight = 638;
}

void QuellorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = parameters.copyState();
    saveNonFiniteValuesAsLowest (state);

    if (const auto xml = state.createXml())
    {
        const auto size = savedEditorSize.get();
        xml->removeAttribute (editorWidthAttribute);
        xml->removeAttribute (editorHeightAttribute);

        if (! savedEditorSize.isEmpty() && size != juce::Point<int> (defaultEditorWidth, defaultEditorHeight))
        {
            xml->setAttribute (editorWidthAttribute, size.x);
            xml->setAttribute (editorHeightAttribute, size.y);
        }

        putInParameterOrder (*xml);
        copyXmlToBinary (*xml, destData);
    }
}

// JUCE's switch parameter keeps whatever a host sends it, NaN included, and the
// audio thread hears a NaN switch as off. A project must never hold "nan", and JUCE's
// number-to-text conversion is undefined for it, so such a value is saved as the
// lowest of its range: the switch's off, what the track actually plays.
void QuellorAudioProcessor::saveNonFiniteValuesAsLowest (juce::ValueTree& state) const
{
    static const juce::Identifier idProperty ("id"), valueProperty ("value");

    for (auto child : state)
    {
        if (! child.hasProperty (valueProperty) || std::isfinite (readSavedNumber (child[valueProperty])))
            continue;

        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter (child[idProperty].toString())))
            child.setProperty (valueProperty, ranged->getNormalisableRange().start, nullptr);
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

namespace
{
    /** XML forbids an attribute twice in one element: JUCE's parser keeps both, and the
        parameter would take the first value while the next save wrote the last. And JUCE's
        value tree decodes an attribute named "base64:..." into a block of whatever size its
        text claims, which a saved state never holds. */
    bool hasUnusableAttributes (const juce::XmlElement& element)
    {
        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            if (element.getAttributeName (i).startsWith ("base64:"))
                return true;

            for (int j = 0; j < i; ++j)
                if (element.getAttributeName (i) == element.getAttributeName (j))
                    return true;
        }

        for (const auto* child : element.getChildIterator())
            if (hasUnusableAttributes (*child))
                return true;

        return false;
    }
}

// A corrupt project must not take the host down: JUCE's parser recurses once per
// nesting level and trusts its text to be UTF-8, so a blob far larger or deeper than
// any saved state, or one that is not UTF-8, is refused before it is parsed. A
// document that is not well-formed is ignored like any other foreign blob.
void QuellorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (! StateLimits::mayBeParsed (data, sizeInBytes))
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType()) || hasUnusableAttributes (*xml))
        return;

    // The editor keeps any size within its own limits; a state without one leaves it unchanged.
    const auto width = xml->getIntAttribute (editorWidthAttribute);
    const auto height = xml->getIntAttribute (editorHeightAttribute);

    if (width > 0 && height > 0)
        savedEditorSize.set ({ width, height });

    auto state = juce::ValueTree::fromXml (*xml);
    repairRestoredValues (state);
    parameters.replaceState (state);
}

// A parameter the saved state does not mention keeps its current value (the value
// tree would otherwise reset it to its default), so that loading a state saved by
// an older version never loses a setting. A value that is not a number keeps the
// current one too, and one outside the range is clamped into it: JUCE's range
// conversion lets NaN through to the audio thread, where it would silence the
// track or lift the denoiser's range cap. Every value is put back as the number
// the parameter will hold, so that the next save writes that number and not the
// text the value came as (a switch given "0.2.0" plays off, and is saved as off).
void QuellorAudioProcessor::repairRestoredValues (juce::ValueTree& state) const
{
    static const juce::Identifier paramType ("PARAM"), idProperty ("id"), valueProperty ("value");

    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

        if (ranged == nullptr)
            continue;

        const auto id = ranged->getParameterID();
        const auto current = ranged->convertFrom0to1 (ranged->getValue());
        const auto& range = ranged->getNormalisableRange();
        auto mentioned = false;

        for (auto child : state)
        {
            // JUCE's value-tree state takes the first child with the parameter's id, whatever
            // its type, so every such child is repaired.
            if (child[idProperty].toString() != id)
                continue;

            mentioned = true;

            // An element without a value sets its parameter to the default. JUCE does that but
            // leaves the element without a value, and writes one back only when the parameter
            // changes: one already at its default would be missing from every later save.
            const auto value = child.hasProperty (valueProperty)
                                 ? readSavedNumber (child[valueProperty])
                                 : static_cast<double> (ranged->convertFrom0to1 (ranged->getDefaultValue()));
            const auto held = std::isfinite (value)
                                ? range.snapToLegalValue (static_cast<float> (juce::jlimit (static_cast<double> (range.start),
                                                                                            static_cast<double> (range.end), value)))
                                : current;
            child.setProperty (valueProperty, held, nullptr);
        }

        if (! mentioned)
        {
            juce::ValueTree child (paramType);
            child.setProperty (idProperty, id, nullptr);
            child.setProperty (valueProperty, current, nullptr);
            state.appendChild (child, nullptr);
        }
    }
}
