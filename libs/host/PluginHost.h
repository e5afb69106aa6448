#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built Tarvelo.vst3 the way a DAW does, through JUCE's VST3 hosting,
    and runs audio through it. Shared by the host-level tests and the tools.
    Every call here belongs on the message thread.
*/
namespace PluginHost
{
    /** The bundle this build produced. */
    juce::File builtBundle();

    /** Loads the plug-in in the bundle; on failure returns null and says why in error. */
    std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate,
                                                     int blockSize, juce::String& error);

    /** Loads the built bundle and fails the calling process if that is impossible. */
    std::unique_ptr<juce::AudioPluginInstance> loadBuilt (double sampleRate = 48000.0, int blockSize = 512);

    /** Asks for an equal layout of the given channel count (1 or 2) and prepares. */
    bool prepare (juce::AudioPluginInstance& plugin, int numChannels, double sampleRate, int blockSize);

    /** Processes the whole of audio in place, in blocks of at most blockSize samples.
        @param onProgress  called now and then with the fraction done, may be empty
    */
    void process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& audio, int blockSize,
                  const std::function<void (double)>& onProgress = {});

    /** The VST3 parameter number a JUCE plug-in gives the parameter ID string id:
        JUCE's string hash with bit 31 cleared.
    */
    juce::uint32 vst3ParameterId (const juce::String& id);

    /** The hosted parameter that the plug-in declares with the ID string id, or null. */
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id);

    /** The plug-in's own component state, as the host stores it in a project. */
    juce::MemoryBlock getComponentState (juce::AudioPluginInstance& plugin);

    /** Hands the plug-in a component state, as a host does when it opens a project. */
    void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& state);

    /** Sets a hosted parameter to a plain value: a switch takes 0 or 1, any other parameter
        is converted through its own text parsing so that the plug-in's range, skew and
        snapping apply.
    */
    void setPlainValue (juce::AudioProcessorParameter& parameter, float plainValue);

    /** Sets every parameter named in values (parameter ID -> plain value as text). Checks them
        all first: on an unknown ID or a value outside the parameter's range nothing is set,
        and error says why in one line.
    */
    bool setPlainValues (juce::AudioPluginInstance& plugin, const juce::StringPairArray& values, juce::String& error);
}
