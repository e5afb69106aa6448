#include <gtest/gtest.h>

#include "processor/QuellorAudioProcessor.h"

namespace
{
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}
}

TEST (ProcessorAnswers, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    using Set = juce::AudioChannelSet;
    QuellorAudioProcessor processor;

    struct Case { Set input, output; bool accepted; };

    for (const auto& c : { Case { Set::mono(), Set::mono(), true },
                           Case { Set::stereo(), Set::stereo(), true },
                           Case { Set::mono(), Set::stereo(), false },
                           Case { Set::stereo(), Set::mono(), false },
                           Case { Set::create5point1(), Set::create5point1(), false },
                           Case { Set::quadraphonic(), Set::quadraphonic(), false },
                           Case { Set::disabled(), Set::disabled(), false },
                           Case { Set::disabled(), Set::stereo(), false } })
    {
        EXPECT_EQ (processor.checkBusesLayoutSupported (layoutOf (c.input, c.output)), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }

    juce::AudioProcessor::BusesLayout missing;
    EXPECT_FALSE (processor.checkBusesLayoutSupported (missing));
}

TEST (ProcessorAnswers, GivesTheFixedHostAnswers)
{
    QuellorAudioProcessor processor;

    EXPECT_EQ (processor.getName(), "Tarvelo");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_DOUBLE_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());
    EXPECT_EQ (processor.getProgramName (5), juce::String());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    processor.setCurrentProgram (3);
    processor.changeProgramName (0, "x");
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), juce::String());

    EXPECT_EQ (processor.getBusCount (true), 1);
    EXPECT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabledByDefault());
}
