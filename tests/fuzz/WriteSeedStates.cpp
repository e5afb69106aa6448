// Writes the fuzzer's starting corpus: states saved by the processor itself, so that the
// fuzzer starts from what hosts really hand back, plus one of the kind an earlier version
// with fewer parameters would have saved.
//
//     tarvelo-fuzz-seeds <directory>
#include "processor/QuellorAudioProcessor.h"

#include <cstdio>

namespace
{
    // The value is normalised, 0 to 1 over a parameter's range, and stays set in the processor for
    // the seeds saved afterwards.
    void setAll (QuellorAudioProcessor& processor, float normalised)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (normalised);
    }

    // Takes the value in the parameter's own units and maps it to the 0 to 1 that
    // setValueNotifyingHost expects. The id must name a parameter the processor has, as the result
    // is used straight away.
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

    // Decodes the blob to XML, deletes the child whose id attribute matches, and encodes the rest
    // again. The state has to be a blob from save(), or there is no XML to edit.
    juce::MemoryBlock withoutParameter (const juce::MemoryBlock& state, const juce::String& id)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), static_cast<int> (state.getSize()));
        xml->removeChildElement (xml->getChildByAttribute ("id", id), true);

        juce::MemoryBlock trimmed;
        juce::AudioProcessor::copyXmlToBinary (*xml, trimmed);
        return trimmed;
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: tarvelo-fuzz-seeds <directory>\n");
        return 2;
    }

    // Declared before the processor, so that JUCE is still running when the processor is
    // destroyed.
    juce::ScopedJuceInitialiser_GUI juce;
    const auto directory = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    if (! directory.createDirectory())
    {
        std::fprintf (stderr, "tarvelo-fuzz-seeds: cannot make %s\n", directory.getFullPathName().toRawUTF8());
        return 1;
    }

    QuellorAudioProcessor processor;
    std::vector<std::pair<juce::String, juce::MemoryBlock>> seeds;

    // Has to come before the first setAll, while the parameters are still untouched.
    seeds.emplace_back ("defaults", save (processor));
    // back() is still "defaults" here, because the argument is worked out before the vector grows.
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
    // Nodes are numbered from 1, so the last number is included.
    for (int n = 1; n <= ParameterIds::numDenoiseNodes; ++n)
        setPlain (processor, ParameterIds::denoiseNode (n), -48.0f);
    seeds.emplace_back ("demo", save (processor));

    // A failed write stops the run with exit code 1; seeds already written stay in the directory.
    for (const auto& [name, state] : seeds)
    {
        if (! directory.getChildFile (name + ".state").replaceWithData (state.getData(), state.getSize()))
        {
            std::fprintf (stderr, "tarvelo-fuzz-seeds: cannot write %s.state\n", name.toRawUTF8());
            return 1;
        }
    }

    return 0;
}
