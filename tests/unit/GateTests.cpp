/*
 * Checks the gate of an audio processor against a double-precision reference model and against
 * values worked out by hand. The fixture holds both sides: prepare() gives them the same settings,
 * ProcessorRunner sends a test signal through the processor in blocks, and expected() runs the
 * model on the same signal shifted by the processor's latency. Outputs are then compared sample by
 * sample, and several tests also read the meters and the detector level. The order matters:
 * prepare, process, expected, and only then the model's meters.
 */
#include <gtest/gtest.h>

#include "support/GateModel.h"
#include "support/ProcessorRunner.h"

#include <limits>

namespace
{
    constexpr double gateRate = 48000.0;

    // A falling meter takes one single-precision step of 20 / 48000 dB per sample;
    // a second of such steps accumulates a few hundredths of a dB of rounding.
    constexpr double meterTolerance = 0.05;

    struct GateSettings
    {
        // The tests fill these by position in braces, so { -20.0f, 4.5f, 0.1f, 10.0f } means
        // threshold, ratio, attack, release. Reordering the fields would silently change those
        // cases.
        float thresholdDb = -40.0f, ratio = 10.0f, attackMs = 3.0f, releaseMs = 150.0f;
    };

    /** A prepared processor with the denoiser's attenuation off, so the gate sees
    its input delayed by the reported latency and nothing else.
*/
    class Gate : public ::testing::Test
    {
    protected:
        QuellorAudioProcessor processor;
        GateModel model;

        void prepare (int numChannels, const GateSettings& settings = {})
        {
            ProcessorRunner::setPlain (processor, "denoiseEnabled", 0.0f);
            ProcessorRunner::setPlain (processor, "threshold", settings.thresholdDb);
            ProcessorRunner::setPlain (processor, "ratio", settings.ratio);
            ProcessorRunner::setPlain (processor, "attack", settings.attackMs);
            ProcessorRunner::setPlain (processor, "release", settings.releaseMs);
            ProcessorRunner::prepare (processor, numChannels, gateRate);

            // A fresh model drops the meters and level left by an earlier run, which matters where
            // one test prepares several times in a loop.
            model = {};
            model.sampleRate = gateRate;
            model.thresholdDb = settings.thresholdDb;
            model.ratio = settings.ratio;
            model.attackMs = settings.attackMs;
            model.releaseMs = settings.releaseMs;
        }

        // Call it after prepare(), since it needs the reported latency. The model works in place
        // on the delayed copy and keeps its meters and last level as members, so the call also
        // sets what the meter checks read.
        Signals::Channels expected (const Signals::Channels& input)
        {
            auto channels = Signals::delayed (input, processor.getLatencySamples());
            model.process (channels);
            return channels;
        }

        /** Compares sample by sample, allowing an error relative to the gate's input. */
        void expectClose (const Signals::Channels& actual, const Signals::Channels& wanted,
                          const Signals::Channels& undelayedInput, double relativeTolerance) const
        {
            // The gate sees the delayed signal, so the tolerance at sample i has to come from the
            // input that reached it at that moment.
            const auto input = Signals::delayed (undelayedInput, processor.getLatencySamples());

            for (size_t c = 0; c < wanted.size(); ++c)
                for (size_t i = 0; i < wanted[c].size(); ++i)
                {
                    // Scaling by the input rather than the wanted output makes this a bound on
                    // gain error: a nearly closed gate has an output too small to be a useful
                    // scale. For an input of 0.3 and a tolerance of 2.0e-4 the allowance is about
                    // 6.0e-5; in silence it is the 1.0e-7 floor.
                    const auto scale = std::max (std::abs (input[c][i]), 1.0e-6);
                    // A failed ASSERT leaves only this helper, so a mismatch is reported once and
                    // the calling test carries on.
                    ASSERT_NEAR (actual[c][i], wanted[c][i], relativeTolerance * scale + 1.0e-7)
                        << "channel " << c << " sample " << i;
                }
        }
    };

    // Gives 43200 samples, 0.9 s, at about -10, -54 and -26 dB followed by silence. With the
    // default threshold of -40 dB the gate has to open, close, open again and close.
    Signals::Channels burstsAndPauses (int numChannels)
    {
        auto signal = Signals::sine (numChannels, 9600, 0.3, 997.0, gateRate);
        signal = Signals::concat (signal, Signals::noise (numChannels, 14400, 0.002, 7));
        signal = Signals::concat (signal, Signals::noise (numChannels, 9600, 0.05, 8));
        return Signals::concat (signal, Signals::constant (numChannels, 9600, 0.0));
    }
}

TEST_F (Gate, MatchesTheDoublePrecisionModelForVariedSettingsAndBlockSizes)
{
    struct Case
    {
        GateSettings settings;
        std::vector<int> blocks;
    };

    // The thresholds move the same signal across the gate: at -20 dB only the sine is above it, at
    // -60 dB only the silence is below, and at 0 dB the whole signal is below.
    for (const auto& c : { Case { {}, { 512 } },
                           Case { { -20.0f, 4.5f, 0.1f, 10.0f }, { 1, 31, 32, 700 } },
                           Case { { -60.0f, 100.0f, 100.0f, 2000.0f }, { 4096 } },
                           Case { { 0.0f, 2.0f, 17.76f, 362.0f }, { 64 } } })
    {
        for (int numChannels : { 1, 2 })
        {
            SCOPED_TRACE (testing::Message() << "threshold " << c.settings.thresholdDb << " ratio " << c.settings.ratio
                                             << " channels " << numChannels);
            prepare (numChannels, c.settings);
            const auto input = burstsAndPauses (numChannels);
            const auto output = ProcessorRunner::process (processor, input, c.blocks);
            expectClose (output, expected (input), input, 2.0e-4);

            // The model's meters are valid here because expected() ran in the comparison above.
            EXPECT_NEAR (processor.getInputMeterDb(), model.inputMeter, meterTolerance);
            EXPECT_NEAR (processor.getOutputMeterDb(), model.outputMeter, meterTolerance);
            EXPECT_NEAR (processor.getInputLevelDb(), model.lastLevelDb, 0.01);
        }
    }
}

TEST_F (Gate, SettlesAtTheClosedFormGainBelowTheThreshold)
{
    prepare (2);
    // Six seconds are 40 release time constants of 150 ms. About 25 are needed before what is left
    // of an open gate falls below the 1.0e-11 tolerance.
    const auto input = Signals::constant (2, 48000 * 6, 0.001);   // -60 dB, 20 dB under the threshold
    const auto output = ProcessorRunner::process (processor, input, 480);

    // 20 dB short of the threshold at ratio 10 costs 180 dB.
    EXPECT_NEAR (output[0].back() / 0.001, 1.0e-9, 1.0e-11);
    EXPECT_NEAR (processor.getInputLevelDb(), -60.0f, 0.001f);
    // The settled output is near -240 dB, below the meter's floor. A meter starting from the
    // input's -60 dB needs five seconds at 20 dB per second to reach -160, which also fits in the
    // six.
    EXPECT_FLOAT_EQ (processor.getOutputMeterDb(), -160.0f);
}

TEST_F (Gate, OpensWithTheAttackAndClosesWithTheReleaseTimeConstant)
{
    const GateSettings settings { -40.0f, 10.0f, 3.0f, 150.0f };
    prepare (1, settings);
    const auto latency = processor.getLatencySamples();

    const int settle = 96000, step = 48000;
    auto input = Signals::concat (Signals::constant (1, settle, 0.001), Signals::constant (1, step, 0.1));
    input = Signals::concat (input, Signals::constant (1, step, 0.001));
    const auto output = ProcessorRunner::process (processor, input, 256);
    // Divides by the input sample that entered one latency earlier, so i must be at least the
    // latency.
    const auto gainAt = [&] (int i) { return output[0][static_cast<size_t> (i)] / input[0][static_cast<size_t> (i - latency)]; };

    // Well after the detector has crossed the threshold, the gain moves by a
    // factor exp (-1 / (rate * time)) per sample towards its target.
    const auto opening = settle + latency + 48;
    // Above the threshold the target gain is 1, so 1 - gain is what decays. Taking the log at two
    // points cancels the unknown starting gain; 96 samples are two thirds of the 144-sample time
    // constant.
    const auto attackSlope = (std::log (1.0 - gainAt (opening)) - std::log (1.0 - gainAt (opening + 96))) / 96.0;
    EXPECT_NEAR (attackSlope, 1.0 / (gateRate * 0.003), 1.0e-3 / (gateRate * 0.003));

    const auto closing = settle + step + latency + 4800;
    // Here the target is 1.0e-9, negligible beside a gain still around a half to a quarter, so the
    // log of the gain itself falls in a straight line. The time constant is 7200 samples.
    const auto releaseSlope = (std::log (gainAt (closing)) - std::log (gainAt (closing + 4800))) / 4800.0;
    EXPECT_NEAR (releaseSlope, 1.0 / (gateRate * 0.150), 1.0e-3 / (gateRate * 0.150));
}

TEST_F (Gate, MetersFallTwentyDecibelsPerSecondWhateverTheBlockSize)
{
    const auto input = Signals::concat (Signals::constant (2, 9600, 0.5), Signals::constant (2, 48000 + 128, 0.0));

    for (int blockSize : { 1, 37, 512, 4096 })
    {
        SCOPED_TRACE (blockSize);
        prepare (2);
        ProcessorRunner::process (processor, input, blockSize);
        // Called only for its effect on the model's meters; the returned audio is not needed.
        expected (input);

        EXPECT_NEAR (processor.getInputMeterDb(), model.inputMeter, meterTolerance);
        EXPECT_NEAR (processor.getOutputMeterDb(), model.outputMeter, meterTolerance);

        // Half a volt peaks at -6.02 dB; a second of silence later the meter is 20 dB lower.
        const auto silentSeconds = static_cast<double> (48000 + 128 - processor.getLatencySamples()) / gateRate;
        EXPECT_NEAR (processor.getInputMeterDb(), 20.0 * std::log10 (0.5) - 20.0 * silentSeconds, 0.05);
    }
}

// The meters fall per sample, so a block of no samples must leave them where they were, while the
// level has nothing to measure and reads -160 dB.
TEST_F (Gate, AnEmptyBlockPublishesTheFloorLevelAndKeepsTheMeters)
{
    prepare (2);
    ProcessorRunner::process (processor, Signals::constant (2, 4800, 0.2), 480);
    const auto inputMeter = processor.getInputMeterDb();
    const auto outputMeter = processor.getOutputMeterDb();

    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);

    EXPECT_FLOAT_EQ (processor.getInputLevelDb(), -160.0f);
    EXPECT_FLOAT_EQ (processor.getInputMeterDb(), inputMeter);
    EXPECT_FLOAT_EQ (processor.getOutputMeterDb(), outputMeter);
}

TEST_F (Gate, RatioOnePassesTheSignalUnchanged)
{
    // Attenuation is the shortfall times ratio - 1, so ratio 1 gives 0 dB at any level. The
    // threshold of -10 dB lies just above the sine's peak of -10.5 dB, which keeps the gate's
    // below-threshold path in use.
    prepare (2, { -10.0f, 1.0f, 3.0f, 150.0f });
    const auto input = burstsAndPauses (2);
    const auto output = ProcessorRunner::process (processor, input, 333);
    expectClose (output, Signals::delayed (input, processor.getLatencySamples()), input, 1.0e-5);
}

TEST_F (Gate, MonoAndStereoWithEqualChannelsGiveTheSameResult)
{
    const auto mono = burstsAndPauses (1);
    const Signals::Channels stereo { mono[0], mono[0] };

    prepare (1);
    const auto monoOut = ProcessorRunner::process (processor, mono, 512);
    const auto monoLevel = processor.getInputLevelDb();
    const auto monoMeter = processor.getOutputMeterDb();

    prepare (2);
    const auto stereoOut = ProcessorRunner::process (processor, stereo, 512);

    // Exact equality: a second identical channel must not shift the detector. One that summed
    // power would read 3 dB higher in stereo.
    EXPECT_EQ (stereoOut[0], monoOut[0]);
    EXPECT_EQ (stereoOut[1], monoOut[0]);
    EXPECT_FLOAT_EQ (processor.getInputLevelDb(), monoLevel);
    EXPECT_FLOAT_EQ (processor.getOutputMeterDb(), monoMeter);
}

TEST_F (Gate, SamplesThatAreNotAudioAreTreatedAsSilenceAndDoNotPoisonTheDetector)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();
    const auto denormal = static_cast<double> (std::numeric_limits<float>::denorm_min()) * 3.0;

    auto clean = Signals::concat (Signals::noise (2, 4800, 0.2, 3), Signals::noise (2, 24000, 0.1, 4));
    auto poisoned = clean;

    // A huge finite sample squares past the float range; in the detector's one-pole
    // state that would hold the gate open for good.
    const std::vector<size_t> holes { 100, 101, 2000, 2001, 2500, 3000, 3001, 4799 };
    // Pairs by index with holes, so both need the same length. 2.0e6 squares to 4.0e12, well
    // inside the float range, yet it too is expected to count as silence.
    const double poison[] { nan, inf, -inf, 1.0e20, -3.0e38, 2.0e6, denormal, nan };

    for (size_t k = 0; k < holes.size(); ++k)
    {
        // Alternates channels, so each bad sample has a good neighbour in the other channel that
        // must still be heard. The reference gets a plain zero at the same place.
        poisoned[k % 2][holes[k]] = poison[k];
        clean[k % 2][holes[k]] = 0.0;
    }

    prepare (2);
    const auto output = ProcessorRunner::process (processor, poisoned, 4800);

    for (const auto& channel : output)
        for (auto x : channel)
            ASSERT_TRUE (std::isfinite (x));

    expectClose (output, expected (clean), clean, 2.0e-4);
    // Rules out agreement by silence: the gate must still pass signal long after the last bad
    // sample at 4799.
    EXPECT_GT (std::abs (output[0].back()), 0.0);
}
