/*
 * Sets parameters, prepares a processor and streams whole signals through it in blocks, narrowing
 * doubles to floats on the way in and widening them on the way out. Call prepare before process,
 * with the input's channel count. The process functions never reset the processor, so a second
 * call continues from whatever state the first one left.
 */
#pragma once

#include "processor/QuellorAudioProcessor.h"
#include "support/Signals.h"

/** Drives a processor the way a host does, for code-level tests. */
namespace ProcessorRunner
{
    inline void setPlain (QuellorAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        jassert (parameter != nullptr);
        /* The host-facing setter takes a normalised value, so the plain one first goes through the
           parameter's own range. */
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    inline void prepare (QuellorAudioProcessor& processor, int numChannels, double sampleRate, int blockSize = 512)
    {
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (set);
        layout.outputBuses.add (set);
        /* Layout, rate and block size are set before prepareToPlay, so that it can read them from
           the processor. */
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Processes the input in consecutive blocks of the given sizes (cycled) and returns the output. */
    inline Signals::Channels process (QuellorAudioProcessor& processor, const Signals::Channels& input,
                                      const std::vector<int>& blockSizes)
    {
        const auto numChannels = static_cast<int> (input.size());
        const auto total = input.empty() ? 0 : static_cast<int> (input[0].size());
        Signals::Channels output = input;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;

        for (int start = 0, block = 0; start < total; ++block)
        {
            /* Sizes {100, 30} over 250 samples give blocks of 100, 30, 100 and 20, the last cut to
               what remains. The list must not be empty, and its sizes must be positive for start
               to advance. */
            const auto length = std::min (blockSizes[static_cast<size_t> (block) % blockSizes.size()], total - start);
            buffer.setSize (numChannels, length, false, false, true);

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < length; ++i)
                    buffer.setSample (c, i, static_cast<float> (input[static_cast<size_t> (c)][static_cast<size_t> (start + i)]));

            processor.processBlock (buffer, midi);

            for (int c = 0; c < numChannels; ++c)
                for (int i = 0; i < length; ++i)
                    output[static_cast<size_t> (c)][static_cast<size_t> (start + i)] = buffer.getSample (c, i);

            start += length;
        }

        return output;
    }

    inline Signals::Channels process (QuellorAudioProcessor& processor, const Signals::Channels& input, int blockSize)
    {
        return process (processor, input, std::vector<int> { blockSize });
    }
}
