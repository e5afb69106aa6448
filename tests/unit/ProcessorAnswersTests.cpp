/*
 * Checks what the processor tells a host about itself without any audio being processed: which bus
 * layouts it takes, and its fixed answers on name, MIDI, programs, latency and buses. The accepted
 * and refused layouts come from the ExpectedPlugin table, so a change to the supported layouts has
 * to be made there too.
 */
#include <gtest/gtest.h>

#include "processor/QuellorAudioProcessor.h"
#include "support/ExpectedPlugin.h"

TEST (ProcessorAnswers, AcceptsOnlyEqualMonoOrStereoLayouts)
{
    QuellorAudioProcessor processor;

    for (const auto& c : ExpectedPlugin::layoutCases())
    {
        EXPECT_EQ (processor.checkBusesLayoutSupported (c.layout()), c.accepted)
            << c.input.getDescription() << " -> " << c.output.getDescription();
    }

    // A default-constructed layout has no buses at all, while the processor has one in each
    // direction, so it must be refused.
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

    // Selecting or renaming a program must leave no trace: there is one program, it stays at index
    // 0 and its name stays empty.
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
