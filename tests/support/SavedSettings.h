#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

/** Settings files of the standalone app, made as JUCE's properties file writes them, and the
    damaged ones the app must refuse.
*/
namespace SavedSettings
{
    /** A state blob of the plug-in's form (JUCE's binary wrapper around a PARAMETERS document)
        that sets the given plain values. */
    inline juce::MemoryBlock stateBlob (const std::map<juce::String, float>& values)
    {
        juce::XmlElement document ("PARAMETERS");

        for (const auto& [id, value] : values)
        {
            auto* param = document.createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            param->setAttribute ("value", value);
        }

        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (document, blob);
        return blob;
    }

    /** An audio set-up as JUCE's device manager saves it. */
    inline juce::String audioSetup()
    {
        return "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\" audioInputDeviceName=\"default\""
               " audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"512\"/>";
    }

    /** The file's text as JUCE writes it (lines ended with a carriage return and a line feed),
        holding the given values; a value that is XML becomes an element of its own. */
    inline juce::String fileText (const juce::StringPairArray& values)
    {
        const auto file = juce::File::createTempFile (".settings");
        {
            juce::PropertiesFile::Options options;
            options.millisecondsBeforeSaving = -1;
            juce::PropertiesFile properties (file, options);

            for (const auto& key : values.getAllKeys())
                properties.setValue (key, values[key]);

            properties.save();
        }

        const auto text = file.loadFileAsString();
        file.deleteFile();
        return text;
    }

    /** What the app saves: the plug-in's state with the given values, and an audio set-up. */
    inline juce::String savedByTheApp (const std::map<juce::String, float>& values)
    {
        juce::StringPairArray settings;
        settings.set ("filterState", stateBlob (values).toBase64Encoding());
        settings.set ("audioSetup", audioSetup());
        settings.set ("shouldMuteInput", "1");
        return fileText (settings);
    }

    /** A file of one value written by hand into its "val" attribute, already escaped. */
    inline juce::String withRawValue (const juce::String& name, const juce::String& escapedValue)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PROPERTIES>\r\n  <VALUE name=\"" + name
             + "\" val=\"" + escapedValue + "\"/>\r\n</PROPERTIES>\r\n";
    }

    inline juce::String nested (const juce::String& tag, int depth)
    {
        return juce::String::repeatedString ("<" + tag + ">", depth) + juce::String::repeatedString ("</" + tag + ">", depth);
    }

    struct Case
    {
        const char* name;
        juce::String text;
    };

    /** Settings files that took JUCE's standalone app down at every start. */
    inline std::vector<Case> crashingFiles()
    {
        return {
            { "a plug-in state of size -1", withRawValue ("filterState", "-1.AAAA") },
            { "a plug-in state of size 2^32 - 1", withRawValue ("filterState", "4294967295.AAAA") },
            { "a file 50,000 levels deep", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PROPERTIES>"
                                               + nested ("VALUE", 50000) + "</PROPERTIES>\r\n" },
            { "a value holding text before an element", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<PROPERTIES>\r\n"
                                                        "  <VALUE name=\"lastStateFile\"><a>text<b><c/></b></a></VALUE>\r\n"
                                                        "</PROPERTIES>\r\n" },
            { "an audio set-up 50,000 levels deep",
              withRawValue ("audioSetup", juce::String::repeatedString ("&lt;a&gt;", 50000)
                                              + juce::String::repeatedString ("&lt;/a&gt;", 50000)) },
        };
    }
}
