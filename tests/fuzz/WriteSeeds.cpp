// Writes the fuzzers' starting corpora, one folder each, from states saved by the processor
// itself, so that every fuzzer starts from what hosts and the app really hand back:
//  - state: the processor's blobs, plus one of the kind an earlier version with fewer
//    parameters would have saved;
//  - vst3: the same as the built VST3 bundle saves them, JUCE's private data after each, and
//    one saved bypassed;
//  - lv2: the same as state strings, the base64 text the LV2 client keeps them in;
//  - settings: the standalone app's settings files holding them.
//
//     tarvelo-fuzz-seeds <directory>
#include "PluginHost.h"
#include "processor/QuellorAudioProcessor.h"
#include "support/SavedSettings.h"

#include <cstdio>

namespace
{
    void setAll (QuellorAudioProcessor& processor, float normalised)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (normalised);
    }

    void setPlain (QuellorAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    juce::MemoryBlock save (QuellorAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    juce::MemoryBlock withoutParameter (const juce::MemoryBlock& state, const juce::String& id)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
        xml->removeChildElement (xml->getChildByAttribute ("id", id), true);

        juce::MemoryBlock trimmed;
        juce::AudioProcessor::copyXmlToBinary (*xml, trimmed);
        return trimmed;
    }

    using Seeds = std::vector<std::pair<juce::String, juce::MemoryBlock>>;

    /** The states as the built VST3 bundle saves them after restoring each, and once bypassed. */
    Seeds asComponentStates (const Seeds& states)
    {
        auto plugin = PluginHost::loadBuilt();
        Seeds seeds;

        for (const auto& [name, state] : states)
        {
            PluginHost::setComponentState (*plugin, state);
            seeds.emplace_back (name, PluginHost::getComponentState (*plugin));
        }

        plugin->getBypassParameter()->setValueNotifyingHost (1.0f);
        PluginHost::prepare (*plugin, 2, 48000.0, 64);
        juce::AudioBuffer<float> block (2, 64);
        block.clear();
        PluginHost::process (*plugin, block, 64);
        seeds.emplace_back ("bypassed", PluginHost::getComponentState (*plugin));
        return seeds;
    }

    Seeds asStateStrings (const Seeds& states)
    {
        Seeds seeds;

        for (const auto& [name, state] : states)
        {
            const auto text = state.toBase64Encoding();
            seeds.emplace_back (name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        }

        return seeds;
    }

    Seeds asSettingsFiles (const Seeds& states)
    {
        Seeds seeds;

        for (const auto& [name, state] : states)
        {
            juce::StringPairArray settings;
            settings.set ("filterState", state.toBase64Encoding());
            settings.set ("audioSetup", SavedSettings::audioSetup());
            settings.set ("shouldMuteInput", "1");
            const auto text = SavedSettings::fileText (settings);
            seeds.emplace_back (name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        }

        return seeds;
    }

    bool write (const juce::File& directory, const Seeds& seeds, const juce::String& extension)
    {
        if (! directory.createDirectory())
        {
            std::fprintf (stderr, "tarvelo-fuzz-seeds: cannot make %s\n", directory.getFullPathName().toRawUTF8());
            return false;
        }

        for (const auto& [name, seed] : seeds)
        {
            if (! directory.getChildFile (name + extension).replaceWithData (seed.getData(), seed.getSize()))
            {
                std::fprintf (stderr, "tarvelo-fuzz-seeds: cannot write %s%s\n", name.toRawUTF8(), extension.toRawUTF8());
                return false;
            }
        }

        return true;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tarvelo-fuzz-seeds <directory>\n");
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    const auto directory = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    QuellorAudioProcessor processor;
    Seeds seeds;

    seeds.emplace_back ("defaults", save (processor));
    seeds.emplace_back ("without-range", withoutParameter (seeds.back().second, ParameterIds::denoiseRange));

    setAll (processor, 0.0f);
    seeds.emplace_back ("lowest", save (processor));

    setAll (processor, 1.0f);
    seeds.emplace_back ("highest", save (processor));

    // The demo's settings: values a user picks, off both the defaults and the ends of the ranges.
    setPlain (processor, ParameterIds::threshold, -45.0f);
    setPlain (processor, ParameterIds::ratio, 4.0f);
    setPlain (processor, ParameterIds::attack, 2.0f);
    setPlain (processor, ParameterIds::release, 120.0f);
    setPlain (processor, ParameterIds::denoiseRange, 24.0f);
    for (int n = 1; n <= ParameterIds::numDenoiseNodes; ++n)
        setPlain (processor, ParameterIds::denoiseNode (n), -48.0f);
    seeds.emplace_back ("demo", save (processor));

    const auto written = write (directory.getChildFile ("state"), seeds, ".state")
                      && write (directory.getChildFile ("vst3"), asComponentStates (seeds), ".state")
                      && write (directory.getChildFile ("lv2"), asStateStrings (seeds), ".txt")
                      && write (directory.getChildFile ("settings"), asSettingsFiles (seeds), ".settings");

    return written ? 0 : 1;
}
