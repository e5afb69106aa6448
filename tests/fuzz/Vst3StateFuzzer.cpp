// Hands whatever bytes libFuzzer makes to the built VST3 bundle as a host hands a project's
// component state to IComponent::setState, JUCE's private-data trailer included, and saves
// again. Besides the sanitizers' reports, any of these is a fault (abort, so that libFuzzer
// keeps the input):
//  - a state ending in a trailer that does not fit in it, or whose private data is not one of
//    the two forms the plug-in writes (its bypass switch off or on), that changed what the
//    plug-in saves: such a state has to be refused whole;
//  - a saved state that is not the plug-in's own blob followed by such a trailer.
#include "JuceFuzzerEntry.h"
#include "PluginHost.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>
#undef JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace
{
    [[noreturn]] void fault (const juce::String& what)
    {
        std::fprintf (stderr, "VST3 state fuzzer: %s\n", what.toRawUTF8());
        std::abort();
    }

    constexpr std::string_view identifier ("JUCEPrivateData");
    constexpr size_t sizeFieldBytes = 8;

    /** JUCE's trailer as the end of a state shows it. */
    struct Trailer
    {
        bool present = false;   // the state ends in the trailer's word
        bool fits = false;      // its size field and zero field lie inside the state
        juce::MemoryBlock privateData;
        size_t pluginPartBytes = 0;
    };

    Trailer readTrailer (const uint8_t* data, size_t size)
    {
        Trailer trailer;

        if (size < identifier.size() + sizeFieldBytes
            || std::string_view (reinterpret_cast<const char*> (data) + size - identifier.size(), identifier.size()) != identifier)
            return trailer;

        trailer.present = true;
        const auto sizeField = size - identifier.size() - sizeFieldBytes;
        const auto privateBytes = juce::ByteOrder::littleEndianInt64 (data + sizeField);
        const auto room = sizeField >= sizeFieldBytes ? sizeField - sizeFieldBytes : 0;

        if (sizeField < sizeFieldBytes || static_cast<juce::uint64> (privateBytes) > room)
            return trailer;

        trailer.fits = true;
        trailer.privateData = { data + sizeField - static_cast<size_t> (privateBytes), static_cast<size_t> (privateBytes) };
        trailer.pluginPartBytes = room - static_cast<size_t> (privateBytes);
        return trailer;
    }

    juce::MemoryBlock getState (Steinberg::Vst::IComponent& component)
    {
        Steinberg::MemoryStream stream;

        if (component.getState (&stream) != Steinberg::kResultOk)
            fault ("the plug-in saved no state");

        return { stream.getData(), static_cast<size_t> (stream.getSize()) };
    }

    Steinberg::Vst::IComponent* componentOf (juce::AudioPluginInstance& plugin)
    {
        struct Visitor final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

            Steinberg::Vst::IComponent* component = nullptr;
        } visitor;

        plugin.getExtensions (visitor);
        return visitor.component;
    }

    void setState (Steinberg::Vst::IComponent& component, const void* data, size_t size)
    {
        // Reads the bytes where they are, without a copy, as a host's stream over its project does.
        Steinberg::MemoryStream stream (const_cast<void*> (data), static_cast<Steinberg::TSize> (size));
        component.setState (&stream);
    }

    /** The plug-in loaded from the bundle once for the whole run, with the two forms of private
        data it writes and what it saves at the starting point every input begins from. */
    struct Subject
    {
        Subject()
        {
            if (component == nullptr)
                fault ("the bundle's plug-in has no VST3 component");

            const auto saveWithBypass = [this] (float bypass) {
                plugin->getBypassParameter()->setValueNotifyingHost (bypass);

                // One block, so that the component takes the controller's edits.
                PluginHost::prepare (*plugin, 2, 48000.0, 64);
                juce::AudioBuffer<float> block (2, 64);
                block.clear();
                PluginHost::process (*plugin, block, 64);
                return getState (*component);
            };

            const auto active = saveWithBypass (0.0f);

            // Off the defaults and bypassed, so that a state restored where it had to be refused shows.
            for (auto* parameter : plugin->getParameters())
                if (parameter != plugin->getBypassParameter())
                    parameter->setValueNotifyingHost (0.3f);

            baseline = saveWithBypass (1.0f);

            for (const auto& state : { active, baseline })
            {
                const auto trailer = readTrailer (static_cast<const uint8_t*> (state.getData()), state.getSize());

                if (! trailer.fits || trailer.privateData.isEmpty())
                    fault ("the plug-in's own state has no private data");

                privateForms.push_back (trailer.privateData);
            }

            if (privateForms[0] == privateForms[1])
                fault ("the private data does not tell the bypass switch");
        }

        bool isOwnForm (const juce::MemoryBlock& privateData) const
        {
            return std::find (privateForms.begin(), privateForms.end(), privateData) != privateForms.end();
        }

        std::unique_ptr<juce::AudioPluginInstance> plugin = PluginHost::loadBuilt();
        Steinberg::Vst::IComponent* component = componentOf (*plugin);
        std::vector<juce::MemoryBlock> privateForms;
        juce::MemoryBlock baseline;
    };

    void checkSavedState (const Subject& subject, const juce::MemoryBlock& saved)
    {
        const auto* bytes = static_cast<const uint8_t*> (saved.getData());
        const auto trailer = readTrailer (bytes, saved.getSize());

        if (! trailer.fits || ! subject.isOwnForm (trailer.privateData))
            fault ("the saved state's trailer is not the plug-in's own");

        if (trailer.pluginPartBytes < 9 || std::memcmp (bytes, "VC2!", 4) != 0
            || juce::ByteOrder::littleEndianInt (bytes + 4) + 9 != trailer.pluginPartBytes)
            fault ("the saved state's blob is not the plug-in's own");
    }
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    // Never destroyed, like JUCE itself here; it stays reachable, so no leak is reported.
    static auto* const subject = new Subject();
    auto& component = *subject->component;

    setState (component, subject->baseline.getData(), subject->baseline.getSize());
    setState (component, data, size);
    const auto saved = getState (component);

    const auto trailer = readTrailer (data, size);

    if (trailer.present && (! trailer.fits || (! trailer.privateData.isEmpty() && ! subject->isOwnForm (trailer.privateData)))
        && saved != subject->baseline)
        fault ("a state whose trailer had to be refused changed what the plug-in saves");

    checkSavedState (*subject, saved);
    return 0;
}
