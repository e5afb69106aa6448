/*
 * Opens a VST3 module by hand, calls its entry function, copies what its factory says about itself
 * and its classes into a Record, and shuts the module down again. No plug-in object is created on
 * the way. The order is fixed: entry function, factory, release of the factory, exit function,
 * unloading. The platform decides the library's place in the bundle, the names of the entry points
 * and the byte order of class IDs.
 */
#include "Vst3Factory.h"

// Limits JUCE's header to the SDK's declarations; without it the SDK's sources would be compiled
// here as well and clash with those in JUCE's own module.
#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

namespace Vst3Factory
{
    namespace
    {
        juce::uint32 bigEndianWord (const juce::uint8* b)
        {
            // The bytes 12 34 56 78 (hex) give 0x12345678. Each is widened to unsigned first,
            // since a byte of 0x80 or more shifted by 24 as an int would run into the sign bit.
            return (juce::uint32 (b[0]) << 24) | (juce::uint32 (b[1]) << 16) | (juce::uint32 (b[2]) << 8) | juce::uint32 (b[3]);
        }

#if JUCE_WINDOWS
        juce::uint32 littleEndianWord (const juce::uint8* b)
        {
            return (juce::uint32 (b[3]) << 24) | (juce::uint32 (b[2]) << 16) | (juce::uint32 (b[1]) << 8) | juce::uint32 (b[0]);
        }
#endif

        juce::File moduleLibrary (const juce::File& bundle)
        {
#if JUCE_WINDOWS
            return bundle.getChildFile ("Contents/x86_64-win").getChildFile (bundle.getFileName());
#else
            // Name.vst3 holds Contents/x86_64-linux/Name.so; on Windows the library keeps the
            // bundle's full name.
            return bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
#endif
        }
    }

    std::array<juce::uint32, 4> ClassRecord::classIdWords() const
    {
        const auto* b = classId.data();

#if JUCE_WINDOWS
        // Windows hosts keep class IDs in COM's order: the first word little-endian, the
        // second as two little-endian halves, high half first, the last two big-endian.
        const auto second = (littleEndianWord (b + 4) & 0xffffu) << 16 | littleEndianWord (b + 4) >> 16;
        // For the second word, bytes 01 02 03 04 read little-endian are 0x04030201; swapping the
        // halves gives 0x02010403.
        return { littleEndianWord (b), second, bigEndianWord (b + 8), bigEndianWord (b + 12) };
#else
        // Elsewhere the SDK keeps them as four big-endian words.
        return { bigEndianWord (b), bigEndianWord (b + 4), bigEndianWord (b + 8), bigEndianWord (b + 12) };
#endif
    }

    Record read (const juce::File& bundle)
    {
        Record record;
        // Declared after record and closed by its destructor, so each return unloads the module.
        // Record must therefore hold copies, never pointers into the module.
        juce::DynamicLibrary module;

        if (! module.open (moduleLibrary (bundle).getFullPathName()))
        {
            record.error = "cannot open the module " + moduleLibrary (bundle).getFullPathName();
            return record;
        }

#if JUCE_WINDOWS
        using EntryFunction = bool();
        const auto* entryName = "InitDll";
        const auto* exitName = "ExitDll";
#else
        using EntryFunction = bool (void*);
        const auto* entryName = "ModuleEntry";
        const auto* exitName = "ModuleExit";
#endif
        using ExitFunction = bool();
        using FactoryFunction = Steinberg::IPluginFactory*();

        auto* entry = reinterpret_cast<EntryFunction*> (module.getFunction (entryName));
        auto* exit = reinterpret_cast<ExitFunction*> (module.getFunction (exitName));
        auto* getFactory = reinterpret_cast<FactoryFunction*> (module.getFunction ("GetPluginFactory"));

        // All three are checked before the first is called, so the entry function is not run in a
        // module that has no exit function to match it.
        if (entry == nullptr || exit == nullptr || getFactory == nullptr)
        {
            record.error = "the module lacks a VST3 entry point";
            return record;
        }

#if JUCE_WINDOWS
        record.entryAccepted = entry();
#else
        // The answer is only recorded; a refusal does not stop the factory from being read.
        record.entryAccepted = entry (nullptr);
#endif

        if (auto* factory = getFactory())
        {
            Steinberg::PFactoryInfo info;
            factory->getFactoryInfo (&info);
            record.vendor = info.vendor;
            record.url = info.url;
            record.email = info.email;
            record.flags = info.flags;

            // IPluginFactory2 is optional. Where the factory lacks it this stays null, and the
            // extended fields of each ClassRecord keep their empty or zero defaults.
            Steinberg::IPluginFactory2* factory2 = nullptr;
            factory->queryInterface (Steinberg::IPluginFactory2::iid, reinterpret_cast<void**> (&factory2));

            for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
            {
                ClassRecord classRecord;
                Steinberg::PClassInfo basic;
                factory->getClassInfo (i, &basic);
                classRecord.category = basic.category;
                classRecord.name = basic.name;
                classRecord.cardinality = basic.cardinality;
                // The class ID is 16 raw bytes, not text, so it is copied whole, zeros included;
                // classIdWords turns it into the platform's notation.
                std::memcpy (classRecord.classId.data(), basic.cid, classRecord.classId.size());

                Steinberg::PClassInfo2 extended;

                if (factory2 != nullptr && factory2->getClassInfo2 (i, &extended) == Steinberg::kResultOk)
                {
                    classRecord.subCategories = extended.subCategories;
                    classRecord.vendor = extended.vendor;
                    classRecord.version = extended.version;
                    classRecord.sdkVersion = extended.sdkVersion;
                    classRecord.flags = extended.classFlags;
                }

                record.classes.push_back (classRecord);
            }

            // queryInterface added a reference of its own, separate from the one GetPluginFactory
            // gave.
            if (factory2 != nullptr)
                factory2->release();

            factory->release();
        }
        else
        {
            record.error = "GetPluginFactory returned nothing";
        }

        // This is the module's exit function, not the C library's. It comes after the factory's
        // references are given back and before the module is unloaded.
        exit();
        return record;
    }
}
