#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/** What a VST3 host reads from a module's factory before it creates anything,
    read straight through the SDK interfaces rather than through JUCE's hosting.
*/
namespace Vst3Factory
{
    struct ClassRecord
    {
        juce::String category, name, subCategories, vendor, version, sdkVersion;
        int cardinality = 0;
        juce::uint32 flags = 0;
        std::array<juce::uint8, 16> classId {};

        /** The class ID as four 32-bit words in the usual VST3 notation. */
        std::array<juce::uint32, 4> classIdWords() const;
    };

    struct Record
    {
        juce::String error;   // empty when the module was read
        bool entryAccepted = false;
        juce::String vendor, url, email;
        int flags = 0;
        std::vector<ClassRecord> classes;
    };

    /** Loads the module in the bundle, calls its entry point, reads the factory, then unloads it. */
    Record read (const juce::File& bundle);
}
