#include <gtest/gtest.h>

#include "SpectralDenoiserTestSignals.h"
#include "dsp/LevelMaths.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>

using namespace DenoiserTestSignals;

namespace
{
    // The level expected of a bin that holds pure silence, since a magnitude of zero has no finite
    // value in decibels.
    constexpr float levelFloorDb = -160.0f;

    void expectIdleFeed (const SpectralDenoiser& denoiser)
    {
        for (size_t k = 0; k < denoiser.spectrumDb.size(); ++k)
        {
            ASSERT_FLOAT_EQ (denoiser.spectrumDb[k].load(), LevelMaths::displayFloorDb) << "bin " << k;
            ASSERT_FLOAT_EQ (denoiser.gainDb[k].load(), SpectralDenoiser::idleGainDb) << "bin " << k;
        }
    }

    /** A buffer filled with one channel per given vector. */
    juce::AudioBuffer<float> makeBuffer (const Signal& signal)
    {
        juce::AudioBuffer<float> buffer ((int) signal.size(), (int) signal.front().size());

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            std::copy (signal[(size_t) c].begin(), signal[(size_t) c].end(), buffer.getWritePointer (c));

        return buffer;
    }

    // Compares without tolerance: a NaN on either side counts as a difference, while 0 and -0
    // count as equal.
    bool sameSamples (const float* a, const float* b, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
            if (! juce::exactlyEqual (a[i], b[i]))
                return false;

        return true;
    }
}

// The nodes are a table the editor shares; a typo in it would bend the curve.
TEST (SpectralDenoiser, NodeFrequenciesAreCloseToLogSpacingFrom100HzTo10kHz)
{
    EXPECT_FLOAT_EQ (nodeFrequencies.front(), 100.0f);
    EXPECT_FLOAT_EQ (nodeFrequencies.back(), 10000.0f);

    for (size_t i = 0; i < nodeFrequencies.size(); ++i)
    {
        // The nodes span two decades in 15 equal steps. Node 5 (i = 4) ideally lies at 100 *
        // 10^(8/15), about 341.45 Hz, so a table value of 341.5 is off by about 0.013 percent,
        // inside the allowed 0.1 percent.
        const auto ideal = 100.0 * std::pow (10.0, 2.0 * (double) i / 15.0);
        EXPECT_NEAR (nodeFrequencies[i] / ideal, 1.0, 1.0e-3) << "node " << i + 1;
    }
}

TEST (SpectralDenoiser, BeforeTheFirstPrepareAudioPassesUntouchedAndNothingIsPublished)
{
    SpectralDenoiser denoiser;

    EXPECT_DOUBLE_EQ (denoiser.sampleRate.load(), 44100.0);
    EXPECT_EQ (denoiser.fftSize.load(), 128);
    EXPECT_EQ (denoiser.numBins.load(), 65);
    EXPECT_EQ (denoiser.numPublishedBins.load(), 0);
    expectIdleFeed (denoiser);

    const Signal input { noise (300, 0.5f, 1), noise (300, 0.5f, 2) };
    auto buffer = makeBuffer (input);
    // With this curve and an 80 dB range the noise would be turned down if it were processed, so
    // equal samples show that process left the buffer alone.
    const auto curve = flatCurve (0.0f);
    denoiser.process (buffer, true, curve.data(), 80.0f);

    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE (sameSamples (buffer.getReadPointer (c), input[(size_t) c].data(), 300)) << "channel " << c;
}

//==============================================================================
struct FrameSizeCase
{
    double sampleRate;
    int fftSize;
    int hopSize;
    int numBins;
};

class SpectralDenoiserFrameSize : public ::testing::TestWithParam<FrameSizeCase>
{
};

// The frame is the longest power of two within 3 ms, at least 4 samples and at
// most 2048; the hop is a quarter frame and the latency one frame.
TEST_P (SpectralDenoiserFrameSize, FrameHopBinsAndLatencyFollowTheSampleRate)
{
    const auto expected = GetParam();
    SpectralDenoiser denoiser;
    denoiser.prepare (expected.sampleRate, 1);

    EXPECT_DOUBLE_EQ (denoiser.sampleRate.load(), expected.sampleRate);
    EXPECT_EQ (denoiser.fftSize.load(), expected.fftSize);
    EXPECT_EQ (denoiser.numBins.load(), expected.numBins);
    EXPECT_EQ (denoiser.numPublishedBins.load(), expected.numBins);

    // Nothing is analysed until a whole hop has arrived.
    const auto curve = flatCurve (-80.0f);
    Signal ones { std::vector<float> ((size_t) expected.hopSize - 1, 1.0f) };
    processInBlocks (denoiser, ones, { 7 }, false, curve, 0.0f);
    expectIdleFeed (denoiser);

    Signal one { { 1.0f } };
    processInBlocks (denoiser, one, { 1 }, false, curve, 0.0f);
    EXPECT_GT (denoiser.spectrumDb[0].load(), LevelMaths::displayFloorDb);

    // An impulse leaves exactly one frame later.
    denoiser.prepare (expected.sampleRate, 1);
    Signal impulse { std::vector<float> ((size_t) (2 * expected.fftSize), 0.0f) };
    impulse[0][0] = 1.0f;
    processInBlocks (denoiser, impulse, { 13 }, false, curve, 0.0f);

    for (int t = 0; t < 2 * expected.fftSize; ++t)
        ASSERT_NEAR (impulse[0][(size_t) t], t == expected.fftSize ? 1.0f : 0.0f, 1.0e-5f) << "sample " << t;
}

INSTANTIATE_TEST_SUITE_P (Rates, SpectralDenoiserFrameSize, ::testing::Values (FrameSizeCase { 8000.0, 16, 4, 9 }, FrameSizeCase { 44100.0, 128, 32, 65 }, FrameSizeCase { 48000.0, 128, 32, 65 }, FrameSizeCase { 88200.0, 256, 64, 129 }, FrameSizeCase { 96000.0, 256, 64, 129 }, FrameSizeCase { 176400.0, 512, 128, 257 }, FrameSizeCase { 192000.0, 512, 128, 257 }, FrameSizeCase { 768000.0, 2048, 512, 1025 }, FrameSizeCase { 1334.0, 4, 1, 3 },   // the smallest rate with a natural 4-sample frame
                                                                               FrameSizeCase { 1333.0, 4, 1, 3 },                                                                                                                                                                                                                                                                                                                                            // too slow for a 4-sample frame: clamped up
                                                                               FrameSizeCase { 100.0, 4, 1, 3 }, FrameSizeCase { 2000000.0, 2048, 512, 1025 }                                                                                                                                                                                                                                                                                                // past the largest frame: clamped down
                                                                               ));

//==============================================================================
namespace
{
    /** The weight node `node` has in the threshold of `bin`, read by raising
        that node alone to 1 dB.
    */
    float nodeWeight (const SpectralDenoiser& denoiser, int bin, int node)
    {
        // The threshold is a weighted sum of the node values in dB. With the others at 0 dB just
        // this node contributes, and at 1 dB its contribution equals its weight.
        auto curve = flatCurve (0.0f);
        curve[(size_t) node] = 1.0f;
        return denoiser.getThresholdDb (bin, curve.data());
    }

    // Position between two frequencies on a logarithmic axis, 0 at lowHz and 1 at highHz. It is
    // the weight of the upper node; 1 minus it is the weight of the lower one.
    double logFraction (double frequency, double lowHz, double highHz)
    {
        return std::log (frequency / lowHz) / std::log (highHz / lowHz);
    }

    // The map is taken by value because operator[] inserts 0.0 for a missing node. Each node left
    // out of the list is thereby expected to have no weight.
    void expectWeights (const SpectralDenoiser& denoiser, int bin, std::map<int, double> expected)
    {
        for (int node = 0; node < SpectralDenoiser::numNodes; ++node)
            EXPECT_NEAR (nodeWeight (denoiser, bin, node), expected[node], 1.0e-5) << "bin " << bin << ", node " << node + 1;
    }
}

TEST (SpectralDenoiser, BinsFollowTheCurveLinearInDecibelsOverLogFrequencyAt48kHz)
{
    SpectralDenoiser denoiser;
    denoiser.prepare (48000.0, 2);

    // Bin 0 (DC) lies below node 1 and follows it alone.
    expectWeights (denoiser, 0, { { 0, 1.0 } });

    // Bin 1, 375 Hz, between nodes 5 (341.5 Hz) and 6 (464.2 Hz).
    const auto fraction1 = logFraction (375.0, 341.5, 464.2);
    EXPECT_NEAR (fraction1, 0.305, 0.001);
    expectWeights (denoiser, 1, { { 4, 1.0 - fraction1 }, { 5, fraction1 } });

    // Bin 26, 9750 Hz, between nodes 15 (7353.2 Hz) and 16 (10 kHz).
    const auto fraction26 = logFraction (9750.0, 7353.2, 10000.0);
    EXPECT_NEAR (fraction26, 0.918, 0.001);
    expectWeights (denoiser, 26, { { 14, 1.0 - fraction26 }, { 15, fraction26 } });

    // From 10125 Hz up the curve is flat at node 16.
    for (int bin = 27; bin < denoiser.numBins.load(); ++bin)
        expectWeights (denoiser, bin, { { 15, 1.0 } });

    // Between nodes the threshold moves along the straight line in dB.
    auto sloped = flatCurve (0.0f);
    // With a fraction of about 0.305 the threshold of bin 1 comes to -60 + 40 * 0.305, about -47.8
    // dB.
    sloped[4] = -60.0f;
    sloped[5] = -20.0f;
    EXPECT_NEAR (denoiser.getThresholdDb (1, sloped.data()), -60.0 + 40.0 * fraction1, 1.0e-4);
}

TEST (SpectralDenoiser, EveryBinWeighsTheTwoNodesAroundItsFrequency)
{
    for (auto rate : { 44100.0, 96000.0 })
    {
        SpectralDenoiser denoiser;
        denoiser.prepare (rate, 1);
        const auto size = denoiser.fftSize.load();

        for (int bin = 0; bin < denoiser.numBins.load(); ++bin)
        {
            // At 44.1 kHz the bins are 44100 / 128, about 344.5 Hz apart, which puts bin 1 just
            // above node 5; at 96 kHz they are 375 Hz apart.
            const auto frequency = rate * bin / size;
            std::map<int, double> expected;

            // Outside the table the nearest end node has the full weight. Inside it, the interval
            // excludes its lower node and includes its upper one, so a frequency that falls
            // exactly on a node matches one pair and not two.
            if (frequency <= nodeFrequencies.front())
                expected[0] = 1.0;
            else if (frequency >= nodeFrequencies.back())
                expected[SpectralDenoiser::numNodes - 1] = 1.0;
            else
                for (int node = 0; node + 1 < SpectralDenoiser::numNodes; ++node)
                    if (frequency > nodeFrequencies[(size_t) node] && frequency <= nodeFrequencies[(size_t) node + 1])
                    {
                        const auto fraction = logFraction (frequency, nodeFrequencies[(size_t) node], nodeFrequencies[(size_t) node + 1]);
                        expected[node] = 1.0 - fraction;
                        expected[node + 1] = fraction;
                    }

            // Adds the rate to a failure message, since expectWeights reports only the bin and the
            // node.
            SCOPED_TRACE (rate);
            expectWeights (denoiser, bin, expected);
        }
    }
}

//==============================================================================
struct SteadySineCase
{
    double sampleRate;
    // Needs a neighbour on both sides, because the test also reads bin - 1 and bin + 1.
    int bin;
};

class SpectralDenoiserSteadySine : public ::testing::TestWithParam<SteadySineCase>
{
};

TEST_P (SpectralDenoiserSteadySine, AFullScaleSineOnABinCentreReadsZeroDecibels)
{
    const auto param = GetParam();
    SpectralDenoiser denoiser;
    denoiser.prepare (param.sampleRate, 1);

    // A whole number of periods fits into the frame, so the windowed sine stays within this bin
    // and the two beside it. At 48 kHz bin 8 is 48000 * 8 / 128 = 3000 Hz.
    const auto frequency = param.sampleRate * param.bin / denoiser.fftSize.load();
    // Half a second of signal lets the smoothed levels settle before they are read.
    Signal signal { sine ((int) (param.sampleRate / 2), frequency, param.sampleRate, 1.0) };
    // The curve lies far below the sine's level, so the denoiser is enabled and yet has nothing to
    // take away from this bin.
    processInBlocks (denoiser, signal, { 512 }, true, flatCurve (-80.0f), 80.0f);

    EXPECT_NEAR (denoiser.spectrumDb[(size_t) param.bin].load(), 0.0f, 0.01f);

    // The Hann window spreads it over its neighbours at half the amplitude.
    const auto halfDb = (float) decibels (0.5);
    EXPECT_NEAR (denoiser.spectrumDb[(size_t) param.bin - 1].load(), halfDb, 0.01f);
    EXPECT_NEAR (denoiser.spectrumDb[(size_t) param.bin + 1].load(), halfDb, 0.01f);
    EXPECT_NEAR (denoiser.gainDb[(size_t) param.bin].load(), 0.0f, 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Rates, SpectralDenoiserSteadySine, ::testing::Values (SteadySineCase { 48000.0, 8 }, SteadySineCase { 44100.0, 10 }, SteadySineCase { 96000.0, 21 }, SteadySineCase { 8000.0, 3 }));

//==============================================================================
struct AttenuationCase
{
    const char* name;
    double sineDb;                  // level of the bin-centred sine
    std::optional<float> curveDb;   // a flat curve; none puts it exactly at the bin's level
    float rangeDb;
    bool enabled;
    // Expected both of the published gain and of the drop in the output's level.
    double expectedGainDb;
};

class SpectralDenoiserAttenuation : public ::testing::TestWithParam<AttenuationCase>
{
};

// A steady sine in bin 8 (3 kHz at 48 kHz): every hop holds a whole number of
// its periods, so every frame measures the very same level.
TEST_P (SpectralDenoiserAttenuation, ABinUnderTheCurveLosesWhatItLacksUpToTheRange)
{
    const auto param = GetParam();
    constexpr double rate = 48000.0;
    constexpr int bin = 8;

    SpectralDenoiser denoiser;
    denoiser.prepare (rate, 1);

    const auto amplitude = std::pow (10.0, param.sineDb / 20.0);
    const auto length = (int) (2.0 * rate);   // gains close with a 120 ms time constant
    Signal signal { sine (length, rate * bin / 128.0, rate, amplitude) };

    auto curveDb = param.curveDb;

    if (! curveDb.has_value())
    {
        // Reading the level back makes curve and level exactly equal, where sineDb itself could
        // differ from the measurement by rounding. The 24000 samples hold exactly 1500 periods, so
        // the next run continues the sine without a jump.
        Signal settle { sine (length / 4, rate * bin / 128.0, rate, amplitude) };
        processInBlocks (denoiser, settle, { 256 }, false, flatCurve (0.0f), param.rangeDb);
        curveDb = denoiser.spectrumDb[(size_t) bin].load();
    }

    processInBlocks (denoiser, signal, { 256 }, param.enabled, flatCurve (*curveDb), param.rangeDb);

    EXPECT_NEAR (denoiser.gainDb[(size_t) bin].load(), param.expectedGainDb, 0.01);

    // The sine comes out lowered by the bin's gain (its neighbours' gains
    // cancel over the four overlapping frames).
    const auto outputDb = decibels (rms (signal[0], (size_t) length / 2) * std::sqrt (2.0));
    // The RMS skips the first second, about eight time constants, in which the gain is still
    // closing. Times the square root of 2 it gives a sine's peak: for TenUnder about 0.00316,
    // which is -50 dB.
    EXPECT_NEAR (outputDb, param.sineDb + param.expectedGainDb, 0.01);
}

INSTANTIATE_TEST_SUITE_P (Cases, SpectralDenoiserAttenuation, ::testing::Values (AttenuationCase { "OnTheCurve", -40.0, std::nullopt, 80.0f, true, 0.0 }, AttenuationCase { "TenUnder", -40.0, -30.0f, 80.0f, true, -10.0 }, AttenuationCase { "ThirtyUnderRange12", -40.0, -10.0f, 12.0f, true, -12.0 }, AttenuationCase { "ThirtyUnderRange0", -40.0, -10.0f, 0.0f, true, 0.0 }, AttenuationCase { "ThirtyUnderDisabled", -40.0, -10.0f, 12.0f, false, 0.0 }, AttenuationCase { "AboveTheCurve", -20.0, -30.0f, 80.0f, true, 0.0 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST (SpectralDenoiser, ChannelsBeyondThePreparedOnesPassUnchangedAndUndelayed)
{
    SpectralDenoiser denoiser;
    denoiser.prepare (48000.0, 1);

    const Signal input { noise (1000, 0.5f, 3), noise (1000, 0.5f, 4), noise (1000, 0.5f, 5) };
    auto buffer = makeBuffer (input);
    const auto curve = flatCurve (-80.0f);
    denoiser.process (buffer, false, curve.data(), 80.0f);

    for (int c = 1; c < 3; ++c)
        EXPECT_TRUE (sameSamples (buffer.getReadPointer (c), input[(size_t) c].data(), 1000)) << "channel " << c;

    // Being disabled does not remove the delay: the prepared channel still comes out one
    // 128-sample frame late. The samples before that belong to the latency and are not compared.
    for (int t = 128; t < 1000; ++t)
        ASSERT_NEAR (buffer.getSample (0, t), input[0][(size_t) t - 128], 1.0e-5f) << "sample " << t;
}

TEST (SpectralDenoiser, OnlyTheFirstChannelIsPublished)
{
    SpectralDenoiser denoiser;
    denoiser.prepare (48000.0, 2);

    Signal signal { std::vector<float> (4800, 0.0f), noise (4800, 1.0f, 6) };
    processInBlocks (denoiser, signal, { 480 }, true, flatCurve (-20.0f), 80.0f);

    // Channel 0 is silent, so the curve closes every bin; the loud second
    // channel would have left them open.
    for (int k = 0; k < denoiser.numPublishedBins.load(); ++k)
    {
        EXPECT_NEAR (denoiser.spectrumDb[(size_t) k].load(), levelFloorDb, 0.01f) << "bin " << k;
        // The 4800 samples last 100 ms, less than the gain's 120 ms time constant, so the gains
        // are still on their way down to -80 dB and need only have clearly left 0.
        EXPECT_LT (denoiser.gainDb[(size_t) k].load(), -1.0f) << "bin " << k;
    }
}

TEST (SpectralDenoiser, PreparingAgainRestartsFromSilenceAtTheNewRate)
{
    SpectralDenoiser denoiser;
    denoiser.prepare (48000.0, 2);

    // Fills the history of both channels, so that anything kept across the next prepare would show
    // up in the silence below.
    Signal loud { noise (4800, 1.0f, 7), noise (4800, 1.0f, 8) };
    processInBlocks (denoiser, loud, { 100 }, true, flatCurve (0.0f), 40.0f);

    denoiser.prepare (96000.0, 2);
    EXPECT_EQ (denoiser.fftSize.load(), 256);
    EXPECT_EQ (denoiser.numPublishedBins.load(), 129);
    expectIdleFeed (denoiser);

    // 1000 samples are nearly four of the new 256-sample frames, long enough for leftovers delayed
    // by one frame to come out.
    Signal silence { std::vector<float> (1000, 0.0f), std::vector<float> (1000, 0.0f) };
    processInBlocks (denoiser, silence, { 100 }, true, flatCurve (0.0f), 40.0f);

    for (const auto& channel : silence)
        EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float s) { return juce::exactlyEqual (s, 0.0f); }));
}

TEST (SpectralDenoiser, InputThatIsNotAudioIsTakenAsSilenceAndLeavesNoTrace)
{
    constexpr int length = 9600;
    const auto curve = flatCurve (-30.0f);
    const std::vector<int> blocks { 64, 31, 512 };

    Signal clean { noise (length, 0.3f, 9), noise (length, 0.3f, 10) };
    auto poisoned = clean;

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const auto denormal = std::numeric_limits<float>::denorm_min() * 5.0f;

    // Huge finite samples overflow the bins' squared magnitudes and leave their
    // smoothed levels at +inf unless they are kept out.
    struct Poison
    {
        size_t at;
        float left, right;
    };

    for (const auto& p : { Poison { 100, nan, -inf }, Poison { 101, inf, nan }, Poison { 2000, 1.0e20f, -3.0e38f },
                           Poison { 2500, -1.0e30f, 2.0e6f }, Poison { 5000, denormal, -denormal } })
    {
        clean[0][p.at] = clean[1][p.at + 7] = 0.0f;
        poisoned[0][p.at] = p.left;
        poisoned[1][p.at + 7] = p.right;
    }

    SpectralDenoiser reference, denoiser;
    reference.prepare (48000.0, 2);
    denoiser.prepare (48000.0, 2);

    processInBlocks (reference, clean, blocks, true, curve, 24.0f);
    processInBlocks (denoiser, poisoned, blocks, true, curve, 24.0f);

    for (size_t c = 0; c < 2; ++c)
        EXPECT_TRUE (sameSamples (poisoned[c].data(), clean[c].data(), length)) << "channel " << c;

    for (int k = 0; k < denoiser.numPublishedBins.load(); ++k)
    {
        EXPECT_TRUE (juce::exactlyEqual (denoiser.spectrumDb[(size_t) k].load(), reference.spectrumDb[(size_t) k].load()));
        EXPECT_TRUE (juce::exactlyEqual (denoiser.gainDb[(size_t) k].load(), reference.gainDb[(size_t) k].load()));
    }
}
