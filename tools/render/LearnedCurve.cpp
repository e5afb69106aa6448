/*
 * Feeds the noise block by block to a processor created for this one call, with its learner
 * running, then reads the learned thresholds back out of the processor's parameters. The order is
 * fixed: prepare, start the learner, play, stop, one more block, collect, read.
 */
#include "LearnedCurve.h"

#include "processor/ParameterIds.h"
#include "processor/QuellorAudioProcessor.h"

namespace LearnedCurve
{
std::optional<NodeLevels> learn (const juce::AudioBuffer<float>& noise, double sampleRate, float marginDb)
{
    constexpr int blockSize = 512;

    QuellorAudioProcessor processor;
    const auto set = juce::AudioChannelSet::canonicalChannelSet (noise.getNumChannels());

    if (! processor.setBusesLayout ({ { set }, { set } }))
        return {};

    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    auto& learner = processor.getNoiseLearner();
    learner.start (noise.getNumSamples() / sampleRate, marginDb);

    juce::AudioBuffer<float> block (noise.getNumChannels(), blockSize);
    juce::MidiBuffer midi;

    for (int start = 0; start < noise.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, noise.getNumSamples() - start);
        // The last block may be shorter: 1200 samples are played as 512, 512 and 176. The final
        // flag keeps the memory already allocated.
        block.setSize (noise.getNumChannels(), length, false, false, true);

        for (int c = 0; c < noise.getNumChannels(); ++c)
            block.copyFrom (c, 0, noise, c, start, length);

        processor.processBlock (block, midi);
    }

    // The capture counts whole frames; one left over by rounding ends at the next block.
    learner.stop();
    block.setSize (noise.getNumChannels(), 1);
    block.clear();
    processor.processBlock (block, midi);

    if (! learner.collect())
        return {};

    NodeLevels levels {};

    for (int n = 1; n <= ParameterIds::numDenoiseNodes; ++n)
    {
        auto* parameter = processor.parameters.getParameter (ParameterIds::denoiseNode (n));
        // getValue is normalised to 0..1, so it is converted to the parameter's own range. Node 1
        // goes to index 0.
        levels[static_cast<size_t> (n - 1)] = parameter->convertFrom0to1 (parameter->getValue());
    }

    return levels;
}
}
