#include <gtest/gtest.h>

#include "support/ProcessorRunner.h"

namespace
{
    /** DC of the given level through the processor with a neutral gate and each
    curve node set by nodeDb (node 1 first); returns the settled output level.
*/
    double settledDcGain (const std::array<float, 16>& nodeDb, double level)
    {
        QuellorAudioProcessor processor;
        ProcessorRunner::setPlain (processor, "ratio", 1.0f);
        ProcessorRunner::setPlain (processor, "denoiseRange", 80.0f);

        for (int n = 1; n <= 16; ++n)
            ProcessorRunner::setPlain (processor, "denoiseNode" + juce::String (n) + "Db", nodeDb[static_cast<size_t> (n - 1)]);

        ProcessorRunner::prepare (processor, 1, 48000.0);

        // Three seconds, as a bin gain closes with a 120 ms time constant.
        const auto output = ProcessorRunner::process (processor, Signals::constant (1, 48000 * 3, level), 512);
        return output[0].back() / level;
    }
}

TEST (DenoiserStage, IsPreparedWithTheInputChannelsAndReportsItsFrameAsLatency)
{
    QuellorAudioProcessor processor;
    EXPECT_EQ (processor.getLatencySamples(), 0);

    ProcessorRunner::prepare (processor, 2, 48000.0);
    EXPECT_EQ (processor.getLatencySamples(), 128);
    EXPECT_EQ (processor.getDenoiser().fftSize.load(), 128);

    ProcessorRunner::prepare (processor, 1, 96000.0);
    EXPECT_EQ (processor.getLatencySamples(), 256);
    EXPECT_EQ (processor.getDenoiser().numBins.load(), 129);
}

TEST (DenoiserStage, NodeOneSetsTheThresholdOfTheLowestBin)
{
    // At 48 kHz only the DC bin lies at or below node 1. A Hann-windowed DC of
    // amplitude x reads 2x in that bin and x in bin 1, and with hop N/4 the
    // overlap-add gives back exactly the DC bin's gain times x.
    constexpr double x = 0.01;
    const auto dcLevelDb = 20.0 * std::log10 (2.0 * x);

    std::array<float, 16> onlyNodeOneHigh;
    onlyNodeOneHigh.fill (-80.0f);
    onlyNodeOneHigh[0] = 0.0f;
    EXPECT_NEAR (settledDcGain (onlyNodeOneHigh, x), std::pow (10.0, dcLevelDb / 20.0), 1.0e-4);

    std::array<float, 16> allButNodeOneHigh;
    allButNodeOneHigh.fill (0.0f);
    allButNodeOneHigh[0] = -80.0f;
    EXPECT_NEAR (settledDcGain (allButNodeOneHigh, x), 1.0, 1.0e-4);
}

TEST (DenoiserStage, RunsInEveryBlockAlsoWhenDenoisingIsOff)
{
    QuellorAudioProcessor processor;
    ProcessorRunner::setPlain (processor, "denoiseEnabled", 0.0f);
    ProcessorRunner::setPlain (processor, "ratio", 1.0f);
    ProcessorRunner::prepare (processor, 2, 44100.0);

    const auto input = Signals::noise (2, 4410, 0.3, 9);
    const auto output = ProcessorRunner::process (processor, input, std::vector<int> { 1, 31, 32, 512, 7 });
    const auto expected = Signals::delayed (input, 128);

    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < input[c].size(); ++i)
            ASSERT_NEAR (output[c][i], expected[c][i], 2.0e-6) << "channel " << c << " sample " << i;

    // The spectrum keeps being published for the editor.
    EXPECT_EQ (processor.getDenoiser().numPublishedBins.load(), 65);
    EXPECT_GT (processor.getDenoiser().spectrumDb[10].load(), -60.0f);
}
