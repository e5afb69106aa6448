/*
 * Loads a VST3 bundle's Linux library and copies what its plug-in factory says about itself and
 * its classes into a Record. read opens the Module, looks up the three entry points, enters the
 * module, queries the factory and leaves again, in that order. A failure to load, a missing entry
 * point or a missing factory is reported in the record's error.
 */
#include "Vst3Factory.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <dlfcn.h>

namespace Vst3Factory
{
namespace
{
    // The bytes 12 34 56 78 in hexadecimal give 0x12345678, whatever the byte order of the
    // machine.
    juce::uint32 bigEndianWord (const juce::uint8* b)
    {
        return (juce::uint32 (b[0]) << 24) | (juce::uint32 (b[1]) << 16) | (juce::uint32 (b[2]) << 8) | juce::uint32 (b[3]);
    }

    // Holds the library open for its own lifetime, so symbols and factory pointers taken from it
    // must not be used after it is destroyed.
    class Module
    {
    public:
        explicit Module (const juce::File& bundle)
        {
            const auto library = bundle.getChildFile ("Contents/x86_64-linux").getChildFile (bundle.getFileNameWithoutExtension() + ".so");
            // RTLD_NOW resolves every undefined function at once, so a missing one fails here and
            // not in a later call; RTLD_LOCAL keeps the module's symbols from serving libraries
            // loaded later.
            handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        }

        ~Module()
        {
            if (handle != nullptr)
                dlclose (handle);
        }

        template <typename Function>
        Function* symbol (const char* name) const
        {
            return handle != nullptr ? reinterpret_cast<Function*> (dlsym (handle, name)) : nullptr;
        }

        bool isOpen() const    { return handle != nullptr; }

    private:
        void* handle = nullptr;
    };
}

std::array<juce::uint32, 4> ClassRecord::classIdWords() const
{
    const auto* b = classId.data();

    // Outside Windows the SDK keeps class IDs as four big-endian words.
    return { bigEndianWord (b), bigEndianWord (b + 4), bigEndianWord (b + 8), bigEndianWord (b + 12) };
}

Record read (const juce::File& bundle)
{
    Record record;
    Module module (bundle);

    if (! module.isOpen())
    {
        record.error = "cannot open the module: " + juce::String (dlerror());
        return record;
    }

    using EntryFunction = bool (void*);
    using ExitFunction = bool ();
    using FactoryFunction = Steinberg::IPluginFactory* ();

    auto* entry = module.symbol<EntryFunction> ("ModuleEntry");
    auto* exit = module.symbol<ExitFunction> ("ModuleExit");
    auto* getFactory = module.symbol<FactoryFunction> ("GetPluginFactory");

    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        record.error = "the module lacks a VST3 entry point";
        return record;
    }

    // A refusal is only recorded: the factory is still asked for.
    record.entryAccepted = entry (nullptr);

    if (auto* factory = getFactory())
    {
        Steinberg::PFactoryInfo info;
        factory->getFactoryInfo (&info);
        record.vendor = info.vendor;
        record.url = info.url;
        record.email = info.email;
        record.flags = info.flags;

        // Stays null if the factory lacks the newer interface; the classes then keep only their
        // basic fields. A successful query adds a reference, which is released after the loop.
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

        if (factory2 != nullptr)
            factory2->release();

        factory->release();
    }
    else
    {
        record.error = "GetPluginFactory returned nothing";
    }

    // This is the module's ModuleExit, as the local name hides the C library's exit. It comes
    // after the factory is released and before the Module destructor unloads the code.
    exit();
    return record;
}
}
