#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The standalone app's check of the settings file an earlier run saved, made before JUCE
    reads the file. JUCE parses the whole file as XML, then decodes the plug-in's state from
    base64 and parses the audio set-up as XML again, trusting the text each time: a file it
    could not read took the app down at every start until the file was deleted.
*/
namespace SettingsCheck
{
    /** Far more than any settings file holds: a few lines and one state of about 2 KB. */
    inline constexpr juce::int64 largestFileBytes = 256 * 1024;

    /** Whether a settings file with these bytes can be read: a properties document that JUCE's
        parser takes safely, whose plug-in state is a base64 block of a blob the processor may
        parse, and whose audio set-up is XML the parser takes safely as well.
    */
    bool isReadable (const juce::MemoryBlock& content);

    /** Renames an unreadable settings file, adding ".unreadable" to its name (and replacing an
        earlier file of that name), so that the app starts from its defaults and the file stays
        for its owner to look at. Returns where the file now is, which is where it was if it could
        not be renamed; nothing when the file is absent or readable.
    */
    std::optional<juce::File> setAsideIfUnreadable (const juce::File& settings);
}
