/*
 * Runs a noise gate beside a double-precision model of it and requires both to give the same
 * audio, meters and detector level. A helper pair holds one gate and one model set up from the
 * same settings; a test feeds a signal through both and compares the results sample by sample.
 * Both carry detector and gain state from call to call, so they stay comparable only while they
 * have seen the same input in the same order. Other tests check the gain curve by itself, the
 * timing of detector and hold, and the path from the processor's parameters to the gate.
 */
#include <gtest/gtest.h>

#include "dsp/NoiseGate.h"
#include "support/Buffers.h"
#include "support/GateModel.h"
#include "support/ProcessorRunner.h"

// One named namespace around the whole file: in a unity unit its helpers then meet no other file's.
namespace NoiseGateTests
{
    namespace
    {
        constexpr double rate = 48000.0;

        /** The gate stage on its own, with the double-precision model beside it. */
        struct Pair
        {
            NoiseGate gate;
            NoiseGate::Settings settings;
            GateModel model;

            // The gate is handed the settings with each block, but the model takes its copy here
            // once. Changing the settings member later would therefore move the gate away from the
            // model.
            explicit Pair (const NoiseGate::Settings& s) : settings (s)
            {
                gate.prepare (rate);
                model.sampleRate = rate;
                model.thresholdDb = s.thresholdDb;
                model.ratio = s.ratio;
                model.attackMs = s.attackMs;
                model.releaseMs = s.releaseMs;
                model.floorDb = s.floorDb;
                model.holdMs = s.holdMs;
            }

            /** Runs the stage over the input in blocks of the given sizes (the last repeated). */
            Signals::Channels process (const Signals::Channels& input, const std::vector<int>& blocks)
            {
                auto buffer = Buffers::fromChannels (input);
                size_t next = 0;

                for (int start = 0; start < buffer.getNumSamples();)
                {
                    // The list of sizes must not be empty, and its last entry must be above zero
                    // or the loop would not end. With sizes 1, 7, 1000 and 21600 samples, the
                    // blocks are 1, 7, twenty-one of 1000 and a last one cut to 592.
                    const auto length = std::min (blocks[std::min (next++, blocks.size() - 1)], buffer.getNumSamples() - start);
                    // This block refers to the big buffer's own samples from start on, so the
                    // gate's in-place result lands there without a copy back.
                    juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
                    gate.process (block, settings);
                    start += length;
                }

                Signals::Channels output (input.size(), std::vector<double> (input[0].size()));

                for (size_t c = 0; c < output.size(); ++c)
                    for (size_t i = 0; i < output[c].size(); ++i)
                        output[c][i] = buffer.getSample (static_cast<int> (c), static_cast<int> (i));

                return output;
            }

            // Takes the input by value because the model works in place; the caller still needs
            // the original for the gate and for the tolerance.
            Signals::Channels expected (Signals::Channels input)
            {
                model.process (input);
                return input;
            }
        };

        // Takes the gate through a loud tone, faint noise, a softer tone and digital silence,
        // 21600 samples in all, so that it has to open and close within one signal.
        Signals::Channels speechLike (int numChannels)
        {
            auto signal = Signals::sine (numChannels, 4800, 0.3, 440.0, rate);
            signal = Signals::concat (signal, Signals::noise (numChannels, 9600, 0.003, 11));
            signal = Signals::concat (signal, Signals::sine (numChannels, 2400, 0.05, 2000.0, rate));
            return Signals::concat (signal, Signals::constant (numChannels, 4800, 0.0));
        }

        // The tolerance grows with the input sample, because an error in the gain is multiplied by
        // it: about 6.0e-5 at an input of 0.3, and about 1.0e-7 at silence. A failed assertion
        // leaves this function but not the test that called it.
        void expectClose (const Signals::Channels& actual, const Signals::Channels& wanted, const Signals::Channels& input)
        {
            for (size_t c = 0; c < wanted.size(); ++c)
                for (size_t i = 0; i < wanted[c].size(); ++i)
                    ASSERT_NEAR (actual[c][i], wanted[c][i], 2.0e-4 * std::max (std::abs (input[c][i]), 1.0e-6) + 1.0e-7)
                        << "channel " << c << " sample " << i;
        }
    }

    TEST (NoiseGate, OnItsOwnMatchesTheDoublePrecisionModelWithItsMeters)
    {
        struct Case
        {
            NoiseGate::Settings settings;
            std::vector<int> blocks;
        };

        for (const auto& c : { Case { {}, { 256 } },
                               Case { { -30.0f, 3.0f, 0.1f, 10.0f }, { 1, 7, 1000 } },
                               Case { { -70.0f, 100.0f, 100.0f, 2000.0f }, { 2048 } } })
        {
            for (int numChannels : { 1, 2, 3 })
            {
                SCOPED_TRACE (testing::Message() << "threshold " << c.settings.thresholdDb << " channels " << numChannels);
                Pair pair (c.settings);
                const auto input = speechLike (numChannels);
                // C++ may evaluate these two calls in either order, which is harmless as gate and
                // model share no state. The meters below must be read after both have run.
                expectClose (pair.process (input, c.blocks), pair.expected (input), input);

                EXPECT_NEAR (pair.gate.getInputMeterDb(), pair.model.inputMeter, 0.05);
                EXPECT_NEAR (pair.gate.getOutputMeterDb(), pair.model.outputMeter, 0.05);
                EXPECT_NEAR (pair.gate.getInputLevelDb(), pair.model.lastLevelDb, 0.01);
            }
        }
    }

    TEST (NoiseGate, TheDetectorIsLinkedAndSettlesWithItsFiveMillisecondTimeConstant)
    {
        // One channel of two carrying 0.1 gives a mean square of 0.005: -23.01 dB once settled,
        // and 1 - 1/e of that power one time constant after the start.
        Pair pair ({});
        // 240 samples at 48 kHz are 5 ms, exactly one time constant: 0.005 * 0.632 = 0.00316, or
        // -25.0 dB.
        Signals::Channels input { std::vector<double> (240, 0.1), std::vector<double> (240, 0.0) };
        pair.process (input, { 240 });
        EXPECT_NEAR (pair.gate.getInputLevelDb(), 10.0 * std::log10 (0.005 * (1.0 - std::exp (-1.0))), 0.01);

        // Continues from the state the first 240 samples left. Another 9600 are 40 time constants,
        // so what remains of the start is negligible.
        input = { std::vector<double> (9600, 0.1), std::vector<double> (9600, 0.0) };
        pair.process (input, { 480 });
        EXPECT_NEAR (pair.gate.getInputLevelDb(), 10.0 * std::log10 (0.005), 0.001);
    }

    TEST (NoiseGate, TheAudioAndTheDisplayFollowOneCurve)
    {
        struct Case
        {
            float in, threshold, ratio, out;
        };

        // Below the threshold the output is threshold + (in - threshold) * ratio: -40 + (-4 * 10)
        // = -80 for the first case. At or above it the level passes unchanged. Ratio 0 puts the
        // output on the threshold itself, which from -50 means a gain of +10 dB.
        for (const auto& c : { Case { -44.0f, -40.0f, 10.0f, -80.0f }, Case { -40.0f, -40.0f, 10.0f, -40.0f },
                               Case { -20.0f, -40.0f, 10.0f, -20.0f }, Case { -60.0f, -40.0f, 1.0f, -60.0f },
                               Case { -10.0f, 0.0f, 2.0f, -20.0f }, Case { -50.0f, -40.0f, 0.0f, -40.0f } })
        {
            SCOPED_TRACE (testing::Message() << c.in << " " << c.threshold << " " << c.ratio);
            EXPECT_FLOAT_EQ (GateGainComputer::transferDb (c.in, c.threshold, c.ratio, GateGainComputer::noFloorDb), c.out);

            // A detector settled at the input level gets the gain that moves it onto the curve,
            // with a floor too: then the output never lies further below the input than the floor.
            for (auto floorDb : { GateGainComputer::noFloorDb, -24.0f, -3.0f })
            {
                // The no-floor value switches the limit off instead of acting as a very low one.
                // For the first case a floor of -24 lifts -80 to -44 - 24 = -68, and a floor of -3
                // lifts it to -47.
                const auto wanted = floorDb > GateGainComputer::noFloorDb ? std::max (c.out, c.in + floorDb) : c.out;
                EXPECT_FLOAT_EQ (GateGainComputer::transferDb (c.in, c.threshold, c.ratio, floorDb), wanted) << floorDb;

                GateGainComputer computer;
                computer.setCurve (c.threshold, c.ratio, floorDb);
                // The computer takes a mean-square power, hence the division by 10, but returns an
                // amplitude gain, hence the factor 20 below.
                const auto power = static_cast<float> (std::pow (10.0, c.in / 10.0));
                EXPECT_NEAR (20.0 * std::log10 (computer.targetGain (power)), wanted - c.in, 1.0e-3) << floorDb;
            }
        }
    }

    TEST (NoiseGate, PrepareResetsTheStateButKeepsThePublishedLevels)
    {
        Pair pair ({});
        const auto loud = Signals::constant (2, 4800, 0.5);
        const auto first = pair.process (loud, { 512 });
        const auto meter = pair.gate.getInputMeterDb();

        pair.gate.prepare (rate);
        EXPECT_FLOAT_EQ (pair.gate.getInputMeterDb(), meter);

        // From a silent detector and unity gain again, the same input gives the same output.
        EXPECT_EQ (pair.process (loud, { 512 }), first);
    }

    TEST (NoiseGate, AFloorStopsTheGainAtItsLevelAndHoldsItThere)
    {
        struct Case
        {
            float floorDb;
            double settledGain;
        };

        // 20 dB under the threshold at ratio 10 asks for -180 dB; the lowest floor setting is no floor.
        for (const auto& c : { Case { GateGainComputer::noFloorDb, 1.0e-9 }, Case { -99.9f, std::pow (10.0, -99.9 / 20.0) },
                               Case { -30.0f, std::pow (10.0, -30.0 / 20.0) }, Case { 0.0f, 1.0 } })
        {
            SCOPED_TRACE (c.floorDb);
            NoiseGate::Settings settings;
            // With a 10 ms release, the half second of quiet signal below is 50 release times,
            // long enough for the gain to settle.
            settings.releaseMs = 10.0f;
            settings.floorDb = c.floorDb;
            Pair pair (settings);

            const auto input = Signals::concat (Signals::sine (2, 4800, 0.3, 440.0, rate), Signals::constant (2, 24000, 0.001));
            const auto output = pair.process (input, { 512 });
            expectClose (output, pair.expected (input), input);

            // The quiet part is a constant 0.001, so dividing the last sample by it gives the
            // gain. The tolerance is relative, so that a gain of 1.0e-9 is checked as strictly as
            // one of 1.
            EXPECT_NEAR (output[1].back() / 0.001, c.settledGain, 1.0e-4 * c.settledGain);
            EXPECT_NEAR (pair.gate.getOutputMeterDb(), pair.model.outputMeter, 0.05);

            // A floor of 0 dB never lets the gate close: every sample passes as it came.
            if (juce::exactlyEqual (c.floorDb, 0.0f))
            {
                for (size_t i = 0; i < input[0].size(); ++i)
                {
                    // The stage works on floats, so the input has to be rounded to float in the
                    // same way before an exact comparison.
                    ASSERT_EQ (output[0][i], static_cast<double> (static_cast<float> (input[0][i]))) << i;
                }
            }
        }
    }

    TEST (NoiseGate, HoldDelaysTheReleaseByExactlyTheHoldTime)
    {
        // A steady level above the threshold, then a steady one far below: the gain first falls
        // on the first sample whose detector level lies below the threshold, or a hold later.
        const auto input = Signals::concat (Signals::constant (1, 9600, 0.1), Signals::constant (1, 9600, 0.001));
        const auto releaseStart = [&] (float holdMs) {
            NoiseGate::Settings settings;
            settings.holdMs = holdMs;
            Pair pair (settings);
            const auto output = pair.process (input, { 100 });
            expectClose (output, pair.expected (input), input);

            // The input itself drops at sample 9600. From 9601 on, both samples compared have the
            // same input, so a fall can come only from the gain.
            for (size_t i = 9601; i < output[0].size(); ++i)
                if (output[0][i] < output[0][i - 1])
                    return static_cast<int> (i);

            return -1;
        };

        const auto withoutHold = releaseStart (0.0f);
        // Also rules out the -1 of a gain that never fell. The detector needs time to decay from
        // -20 dB to the threshold at -40 dB, roughly 1100 samples.
        ASSERT_GT (withoutHold, 9601);
        // At 48 samples per millisecond, 20 ms are 960 samples and 2.5 ms are 120.
        EXPECT_EQ (releaseStart (20.0f), withoutHold + 960);
        EXPECT_EQ (releaseStart (2.5f), withoutHold + 120);
    }

    TEST (NoiseGate, FloorAndHoldReachTheGateFromTheirParameters)
    {
        QuellorAudioProcessor processor;
        // With the denoiser off, the output can be compared with the gate's model alone.
        ProcessorRunner::setPlain (processor, "denoiseEnabled", 0.0f);
        ProcessorRunner::setPlain (processor, "release", 10.0f);
        ProcessorRunner::setPlain (processor, "gateFloor", -30.0f);
        ProcessorRunner::setPlain (processor, "gateHold", 50.0f);
        ProcessorRunner::prepare (processor, 2, rate);

        // These repeat the three gate parameters set above. The rest stay at their defaults on
        // both sides, so the match also depends on the processor's defaults agreeing with those of
        // the settings.
        NoiseGate::Settings settings;
        settings.releaseMs = 10.0f;
        settings.floorDb = -30.0f;
        settings.holdMs = 50.0f;
        Pair pair (settings);

        const auto input = Signals::concat (Signals::sine (2, 4800, 0.3, 440.0, rate), Signals::constant (2, 9600, 0.001));
        const auto output = ProcessorRunner::process (processor, input, 256);
        // The processor still reports a latency, so the input is delayed first and then gated by
        // the model. The tolerance below needs the same delayed input, or it would be scaled by
        // the wrong samples.
        auto wanted = Signals::delayed (input, processor.getLatencySamples());
        pair.model.process (wanted);
        expectClose (output, wanted, Signals::delayed (input, processor.getLatencySamples()));
    }
}
