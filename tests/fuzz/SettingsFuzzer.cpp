// Writes whatever bytes libFuzzer makes as the standalone app's settings file and reads it the
// app's way: the app's check sets an unreadable file aside before JUCE sees it, and a file it
// lets through is read as JUCE's standalone app reads it (its properties file, then the
// plug-in's state decoded and restored and the audio set-up parsed). Besides the sanitizers'
// reports, a file the check lets through that JUCE does not read as a properties document is a
// fault (abort, so that libFuzzer keeps the input). Opening the audio devices the set-up names
// is left out: it needs the machine's devices, and reads only the names and numbers parsed here.
#include "JuceFuzzerEntry.h"
#include "processor/QuellorAudioProcessor.h"
#include "standalone/SettingsCheck.h"
#include "support/ScratchFolder.h"

#include <cstdio>

namespace
{
    [[noreturn]] void fault (const juce::String& what)
    {
        std::fprintf (stderr, "settings fuzzer: %s\n", what.toRawUTF8());
        std::abort();
    }

    /** The file every input is written to and the processor its state goes to, for the whole run. */
    struct Subject
    {
        explicit Subject (const juce::File& folder) : settings (folder.getChildFile ("Tarvelo.settings")) {}

        const juce::File settings;
        QuellorAudioProcessor processor;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // The folder goes, with what it holds, when the run ends. The subject is never destroyed,
    // like JUCE itself here; it stays reachable, so no leak is reported.
    static const ScratchFolder scratch;
    static auto* const subject = new Subject (scratch.folder);

    if (! subject->settings.replaceWithData (data, size))
        fault ("cannot write " + subject->settings.getFullPathName());

    if (SettingsCheck::setAsideIfUnreadable (subject->settings).has_value())
        return 0;

    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile settings (subject->settings, options);

    if (! settings.isValidFile())
        fault ("JUCE could not read a settings file the check let through");

    // What JUCE's standalone plug-in holder and window read from it.
    juce::MemoryBlock state;

    if (state.fromBase64Encoding (settings.getValue ("filterState")) && state.getSize() > 0)
        subject->processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));

    const auto audioSetup = settings.getXmlValue ("audioSetup");
    juce::ignoreUnused (audioSetup, settings.getBoolValue ("shouldMuteInput", true), settings.getIntValue ("windowX", -100),
                        settings.getIntValue ("windowY", -100));
    return 0;
}
