/*
 * Finds a VST3 bundle, instantiates its plug-in through JUCE's hosting and drives it as a host
 * would. The usual order is load, prepare, then process, and prepare has to succeed before audio
 * is run. Parameters are looked up by the plug-in's own ID strings, which are hashed into the
 * numbers a VST3 host sees. Plain values are turned into the normalised 0 to 1 that JUCE's
 * parameters take, and component state is packed into and out of the XML that JUCE's VST3 host
 * uses.
 */
#include "PluginHost.h"
#include "BuildPaths.h"
#include "PlainNumber.h"

namespace PluginHost
{
    juce::File builtBundle()
    {
        return juce::File (BuildPaths::vst3Bundle());
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate,
                                                     int blockSize, juce::String& error)
    {
        if (! bundle.exists())
        {
            error = "no plug-in bundle at " + bundle.getFullPathName();
            return {};
        }

        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> descriptions;
        // A bundle may hold several plug-in classes; the first one listed is loaded.
        format.findAllTypesForFile (descriptions, bundle.getFullPathName());

        if (descriptions.isEmpty())
        {
            error = "no VST3 plug-in found in " + bundle.getFullPathName();
            return {};
        }

        // JUCE puts its own reason into error; the general one below is used only if that stayed
        // empty, so a null result comes with a reason.
        auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, blockSize, error);

        if (instance == nullptr && error.isEmpty())
            error = "the plug-in in " + bundle.getFullPathName() + " could not be instantiated";

        return instance;
    }

    std::unique_ptr<juce::AudioPluginInstance> loadBuilt (double sampleRate, int blockSize)
    {
        juce::String error;
        auto instance = load (builtBundle(), sampleRate, blockSize, error);

        // Ending the process here lets callers use the result without a null check.
        if (instance == nullptr)
        {
            std::fprintf (stderr, "cannot load the built plug-in: %s\n", error.toRawUTF8());
            std::abort();
        }

        return instance;
    }

    bool prepare (juce::AudioPluginInstance& plugin, int numChannels, double sampleRate, int blockSize)
    {
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);

        // VST3 takes a new bus arrangement only while the component is inactive, so it is released
        // first. If the layout is then refused, the plug-in stays released and is not ready for
        // process.
        plugin.releaseResources();

        if (! plugin.setBusesLayout (layout))
            return false;

        plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
        plugin.prepareToPlay (sampleRate, blockSize);
        return true;
    }

    void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize,
                  const std::function<void (double)>& onProgress)
    {
        // The plug-in works in place, so the block needs a channel for each of its inputs and
        // outputs, even beyond those of audio. The extra ones go in silent and what comes out of
        // them is dropped.
        const auto numChannels = juce::jmax (audio.getNumChannels(),
                                             plugin.getTotalNumInputChannels(),
                                             plugin.getTotalNumOutputChannels());
        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;

        const auto total = audio.getNumSamples();
        auto lastReported = -1.0;

        // blockSize must be above 0, as it is the loop's step. 1000 samples in blocks of 512 give
        // lengths of 512 and 488.
        for (int start = 0; start < total; start += blockSize)
        {
            const auto length = juce::jmin (blockSize, total - start);
            block.setSize (numChannels, length, false, false, true);
            // Channels that audio lacks would otherwise feed the last block's output back in.
            block.clear();

            for (int c = 0; c < audio.getNumChannels(); ++c)
                block.copyFrom (c, 0, audio, c, start, length);

            plugin.processBlock (block, midi);
            // Events the plug-in put out would otherwise become its input in the next block.
            midi.clear();

            for (int c = 0; c < audio.getNumChannels(); ++c)
                audio.copyFrom (c, start, block, c, 0, length);

            const auto done = static_cast<double> (start + length) / static_cast<double> (total);

            // Starting from -1 makes the first block report; later ones wait for a further 1
            // percent, so the last call may give slightly less than 1.
            if (onProgress && done - lastReported >= 0.01)
            {
                onProgress (done);
                lastReported = done;
            }
        }
    }

    juce::uint32 vst3ParameterId (const juce::String& id)
    {
        // The hash is a signed int: -1 becomes 0xffffffff and, with bit 31 cleared, 0x7fffffff.
        return static_cast<juce::uint32> (id.hashCode()) & 0x7fffffffu;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id)
    {
        // JUCE's VST3 host gives a parameter's ID as the decimal text of its number, so the two
        // are compared as strings.
        const auto wanted = juce::String (vst3ParameterId (id));

        for (auto* parameter : plugin.getParameters())
            if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
                if (hosted->getParameterID() == wanted)
                    return parameter;

        return nullptr;
    }

    // JUCE's VST3 host wraps the component and controller states in an XML
    // document of its own; the component's part is the plug-in's blob.
    juce::MemoryBlock getComponentState (juce::AudioPluginInstance& plugin)
    {
        juce::MemoryBlock wrapped;
        plugin.getStateInformation (wrapped);
        // Stays empty if the data does not hold JUCE's XML or has no IComponent child.
        juce::MemoryBlock state;

        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (wrapped.getData(), static_cast<int> (wrapped.getSize())))
            if (auto* component = xml->getChildByName ("IComponent"))
                state.fromBase64Encoding (component->getAllSubText());

        return state;
    }

    void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state)
    {
        // Holds the component's part alone, under the element name getComponentState reads. The
        // Base64 is JUCE's own variant, so both directions have to go through MemoryBlock.
        juce::XmlElement wrapped ("VST3PluginState");
        wrapped.createNewChildElement ("IComponent")->addTextElement (state.toBase64Encoding());

        juce::MemoryBlock data;
        juce::AudioProcessor::copyXmlToBinary (wrapped, data);
        plugin.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    }

    namespace
    {
        bool isSwitch (const juce::AudioProcessorParameter& parameter)
        {
            // setPlainValues checks by this rule and setPlainValue sets by it, so both must keep
            // using the same one.
            return parameter.isBoolean() || (parameter.isDiscrete() && parameter.getNumSteps() == 2);
        }
    }

    void setPlainValue (juce::AudioProcessorParameter& parameter, float plainValue)
    {
        parameter.setValueNotifyingHost (isSwitch (parameter) ? (plainValue > 0.5f ? 1.0f : 0.0f)
                                                              : parameter.getValueForText (juce::String (plainValue)));
    }

    bool setPlainValues (juce::AudioPluginInstance& plugin, const juce::StringPairArray& values, juce::String& error)
    {
        // Collects the parameters that passed, so that a bad entry late in the list returns before
        // any has been set.
        std::vector<std::pair<juce::AudioProcessorParameter*, float>> checked;

        for (const auto& id : values.getAllKeys())
        {
            auto* parameter = findParameter (plugin, id);

            if (parameter == nullptr)
            {
                error = "unknown parameter ID '" + id + "'";
                return false;
            }

            const auto number = PlainNumber::parse (values[id], true);

            if (! number.has_value())
            {
                error = "the value of parameter '" + id + "' is not a number: '" + values[id] + "'";
                return false;
            }

            // Narrowed to float before comparing, because the limits are floats: a minimum of 0.1
            // is about 0.1000000015 as a float, and a typed 0.1 kept as a double would fall below
            // it.
            const auto value = static_cast<float> (*number);
            // The limits are read back from the text shown at both ends of the normalised range; a
            // unit after the number is ignored, so "-60 dB" gives -60.
            const auto minimum = parameter->getText (0.0f, 64).getFloatValue();
            const auto maximum = parameter->getText (1.0f, 64).getFloatValue();
            const auto inRange = isSwitch (*parameter) ? (juce::exactlyEqual (value, 0.0f) || juce::exactlyEqual (value, 1.0f))
                                                       : (value >= minimum && value <= maximum);

            if (! inRange)
            {
                error = "value " + values[id] + " is out of range for '" + id + "' ("
                      + (isSwitch (*parameter) ? juce::String ("0 or 1") : juce::String (minimum) + " to " + juce::String (maximum)) + ")";
                return false;
            }

            checked.emplace_back (parameter, value);
        }

        for (const auto& [parameter, value] : checked)
            setPlainValue (*parameter, value);

        return true;
    }
}
