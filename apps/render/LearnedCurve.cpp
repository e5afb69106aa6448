/*
 * Plays noise through a processor made for this one call and reads back the levels its learner
 * leaves in the node parameters. The order matters: the processor is set up before the learner
 * starts, and stop needs one more block before collect. If the layout or the capture is refused,
 * the result is empty and steady stays as the caller set it.
 */
#include "LearnedCurve.h"

#include "processor/ParameterIds.h"
#include "processor/QuellorAudioProcessor.h"

namespace LearnedCurve
{
    std::optional<NodeLevels> learn (const NoiseReader& readNoise, int numChannels, double sampleRate, float marginDb, bool& steady,
                                     const juce::StringPairArray& parameters)
    {
        constexpr int blockSize = 512;

        QuellorAudioProcessor processor;
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);

        if (! processor.setBusesLayout ({ { set }, { set } }))
            return {};

        // IDs the processor does not know are skipped silently. The host call takes values from 0
        // to 1, hence the conversion from plain ones.
        for (const auto& id : parameters.getAllKeys())
            if (auto* parameter = processor.parameters.getParameter (id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (parameters[id].getFloatValue()));

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        // The noise's length is known only once it has been read: the capture runs until stopped.
        auto& learner = processor.getNoiseLearner();
        learner.start (0.0, marginDb);

        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::MidiBuffer midi;

        // A short read ends the loop: 1100 frames come as 512, 512 and 76, while 1024 need a third
        // read that gives 0.
        for (auto length = blockSize; length == blockSize;)
        {
            length = readNoise (block);

            if (length == 0)
                break;

            // Refers to the frames just read without copying them, so that what an earlier read
            // left beyond length is not played.
            juce::AudioBuffer<float> given (block.getArrayOfWritePointers(), numChannels, length);
            processor.processBlock (given, midi);
        }

        // The capture ends at the start of the next block.
        learner.stop();
        juce::AudioBuffer<float> silence (numChannels, 1);
        silence.clear();
        processor.processBlock (silence, midi);

        if (! learner.collect())
            return {};

        steady = learner.wasLastCaptureSteady();

        NodeLevels levels {};

        for (int n = 1; n <= ParameterIds::numDenoiseNodes; ++n)
        {
            auto* parameter = processor.parameters.getParameter (ParameterIds::denoiseNode (n));
            levels[static_cast<size_t> (n - 1)] = parameter->convertFrom0to1 (parameter->getValue());
        }

        return levels;
    }
}
