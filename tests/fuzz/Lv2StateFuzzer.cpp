// Hands whatever bytes libFuzzer makes to the built LV2 bundle as its state string, through its
// state interface as lilv_state_restore does when a host opens a session or a preset, and saves
// again. Besides the sanitizers' reports, any of these is a fault (abort, so that libFuzzer
// keeps the input):
//  - a state string whose size field is not a plain decimal number its characters can fill,
//    that changed what the plug-in saves: it has to be refused;
//  - a saved state string that is not the base64 form of a state blob the plug-in takes back.
#include "JuceFuzzerEntry.h"
#include "BuildPaths.h"
#include "Lv2Instance.h"
#include "processor/StateLimits.h"
#include "support/ExpectedPlugin.h"

#include <cstdio>

namespace
{
    [[noreturn]] void fault (const std::string& what)
    {
        std::fprintf (stderr, "LV2 state fuzzer: %s\n", what.c_str());
        std::abort();
    }

    const std::string stateKey = std::string (ExpectedPlugin::lv2Uri()) + ":StateString";

    /** Whether the text's size field (the digits before its first dot) is a number that the
        characters after the dot can fill, six bits each. JUCE's client reads the text up to its
        first zero, one character a byte. */
    bool sizeFieldFits (const std::string& value)
    {
        const auto text = value.substr (0, value.find ('\0'));
        const auto dot = text.find ('.');

        if (dot == std::string::npos)
            return false;

        const auto largest = (text.size() - dot - 1) * 6 / 8;
        size_t size = 0;

        for (size_t i = 0; i < dot; ++i)
        {
            if (text[i] < '0' || text[i] > '9')
                return false;

            size = size * 10 + static_cast<size_t> (text[i] - '0');

            if (size > largest)
                return false;
        }

        return true;
    }

    void checkSavedState (const std::string& saved)
    {
        // Stored with its final zero, as an atom:String is.
        if (saved.empty() || saved.back() != '\0' || ! StateLimits::isBase64Block (saved.data(), saved.size() - 1))
            fault ("the saved state string is not a base64 block");

        juce::MemoryBlock blob;
        blob.fromBase64Encoding (saved.c_str());
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));

        if (! StateLimits::mayBeParsed (blob.getData(), static_cast<int> (blob.getSize())) || xml == nullptr
            || ! xml->hasTagName ("PARAMETERS"))
            fault ("the saved state string does not hold the plug-in's blob");

        // The plug-in saves back the elements a restored blob brought, beside one for each parameter.
        for (const auto& id : ExpectedPlugin::parameterIds())
            if (xml->getChildByAttribute ("id", id) == nullptr)
                fault ("the saved state string does not hold " + id.toStdString());
    }

    /** One instance of the bundle's plug-in for the whole run, and the state string every input
        starts from: values off the defaults, so that a restore where it had to be refused shows. */
    struct Subject
    {
        Subject()
        {
            if (! instance.error().empty())
                fault (instance.error());

            for (const auto& [id, value] : ExpectedPlugin::changedValues())
                instance.setParameter (std::string (ExpectedPlugin::lv2Uri()) + ":" + id.toStdString(), value);

            std::vector<std::vector<float>> block (2, std::vector<float> (64, 0.0f));
            instance.process (block);
            baseline = instance.getStoredProperties()[stateKey];
            checkSavedState (baseline);
        }

        std::string saved()
        {
            return instance.getStoredProperties()[stateKey];
        }

        Lv2World world { juce::File (BuildPaths::lv2Bundle()).getParentDirectory().getFullPathName().toStdString() };
        Lv2Instance instance { world, ExpectedPlugin::lv2Uri(), 48000.0, 64 };
        std::string baseline;
    };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never destroyed, like JUCE itself here; it stays reachable, so no leak is reported.
    static auto* const subject = new Subject();
    const std::string value (reinterpret_cast<const char*> (data), size);

    subject->instance.restoreProperties ({ { stateKey, subject->baseline } });
    subject->instance.restoreProperties ({ { stateKey, value } });
    const auto saved = subject->saved();

    if (! sizeFieldFits (value) && saved != subject->baseline)
        fault ("a state string of a size its text cannot hold changed what the plug-in saves");

    checkSavedState (saved);
    return 0;
}
