#include "standalone/SettingsCheck.h"
#include "processor/StateLimits.h"

namespace SettingsCheck
{
    namespace
    {
        using StateLimits::LineEnds;

        bool mayBeParsed (const juce::String& xml)
        {
            return StateLimits::mayBeParsedAsXml (xml.toRawUTF8(), xml.getNumBytesAsUTF8(), LineEnds::carriageReturnLineFeed);
        }

        bool isStateBlock (const juce::String& text)
        {
            if (! StateLimits::isBase64Block (text.toRawUTF8(), text.getNumBytesAsUTF8()))
                return false;

            juce::MemoryBlock state;
            state.fromBase64Encoding (text);
            return StateLimits::mayBeParsed (state.getData(), static_cast<int> (state.getSize()));
        }

        /** Whether an element, or any inside it, holds text beside elements, which JUCE never writes
        into a settings file. JUCE's properties file writes the element inside a value out again
        as it reads it, and its writer then hands the line end it was given, none, to strlen for
        an element after text (found by fuzzing). The nesting has been checked, so the recursion
        is shallow. */
        bool hasMixedContent (const juce::XmlElement& element)
        {
            auto text = false, elements = false;

            for (const auto* child : element.getChildIterator())
            {
                if (child->isTextElement())
                {
                    text = true;
                }
                else
                {
                    elements = true;

                    if (hasMixedContent (*child))
                        return true;
                }
            }

            return text && elements;
        }

        /** A value as JUCE's properties file reads it: an element inside it written out on one
        line, else its "val" attribute. */
        juce::String valueText (const juce::XmlElement& value)
        {
            if (const auto* inner = value.getFirstChildElement())
                return inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

            return value.getStringAttribute ("val");
        }
    }

    bool isReadable (const juce::MemoryBlock& content)
    {
        if (static_cast<juce::int64> (content.getSize()) > largestFileBytes
            || ! StateLimits::mayBeParsedAsXml (static_cast<const char*> (content.getData()), content.getSize(),
                                                LineEnds::carriageReturnLineFeed))
            return false;

        const auto document = juce::parseXMLIfTagMatches (content.toString(), "PROPERTIES");

        if (document == nullptr || hasMixedContent (*document))
            return false;

        for (const auto* value : document->getChildWithTagNameIterator ("VALUE"))
        {
            const auto name = value->getStringAttribute ("name");

            if ((name == "filterState" && ! isStateBlock (valueText (*value)))
                || (name == "audioSetup" && ! mayBeParsed (valueText (*value))))
                return false;
        }

        return true;
    }

    std::optional<juce::File> setAsideIfUnreadable (const juce::File& settings)
    {
        if (! settings.existsAsFile())
            return {};

        juce::MemoryBlock content;

        if (settings.getSize() <= largestFileBytes && settings.loadFileAsData (content) && isReadable (content))
            return {};

        const auto aside = settings.getSiblingFile (settings.getFileName() + ".unreadable");
        return settings.moveFileTo (aside) ? aside : settings;
    }
}
