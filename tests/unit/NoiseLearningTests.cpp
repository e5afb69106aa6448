// Learning the threshold curve from a noise, through the processor as a host drives it. The
// expected node levels are worked out here from the noise's own statistics: a frame of white
// noise of variance s2 under the periodic Hann window w of N samples has a mean bin power of
// s2 * sum(w^2) before the spectrum's scaling (4 / N in magnitude), the same in every bin.
#include <gtest/gtest.h>

#include "support/ProcessorRunner.h"

#include <array>
#include <numeric>
#include <random>

namespace
{
    constexpr int learningBlockSize = 256;
    constexpr double learnSeconds = 3.0;
    constexpr float learnMarginDb = 12.0f;

    using NodeArray = std::array<double, 16>;

    double whiteNoiseBinLevelDb (double rms, int fftSize)
    {
        auto windowPower = 0.0;

        for (int j = 0; j < fftSize; ++j)
        {
            const auto w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * j / fftSize);
            windowPower += w * w;
        }

        const auto scale = 4.0 / fftSize;
        return 10.0 * std::log10 (rms * rms * windowPower * scale * scale);
    }

    /** Gaussian white noise of the given RMS level. */
    Signals::Channels gaussianNoise (int numChannels, int numSamples, double rms, unsigned seed)
    {
        std::mt19937 random (seed);
        std::normal_distribution<double> normal (0.0, rms);
        Signals::Channels channels (static_cast<size_t> (numChannels), std::vector<double> (static_cast<size_t> (numSamples)));

        for (auto& channel : channels)
            for (auto& x : channel)
                x = normal (random);

        return channels;
    }

    /** Pink noise: white noise through a sum of first-order low-passes that follows 1/f within
        0.05 dB from about 10 Hz to a quarter of the rate at 44.1 and 48 kHz. */
    Signals::Channels pinkNoise (int numSamples, unsigned seed)
    {
        auto pink = gaussianNoise (1, numSamples, 0.05, seed);
        Signals::pinkenInPlace (pink[0]);

        for (auto& x : pink[0])
            x *= 0.11;

        return pink;
    }

    NodeArray nodeLevels (QuellorAudioProcessor& processor)
    {
        NodeArray levels {};

        for (int n = 1; n <= 16; ++n)
        {
            auto* parameter = processor.parameters.getParameter ("denoiseNode" + juce::String (n) + "Db");
            levels[static_cast<size_t> (n - 1)] = parameter->convertFrom0to1 (parameter->getValue());
        }

        return levels;
    }

    /** Plays the signal through the processor while it learns for the signal's whole length, and
        takes the result in as the message thread would. */
    void learn (QuellorAudioProcessor& processor, const Signals::Channels& signal, float margin = learnMarginDb)
    {
        const auto seconds = static_cast<double> (signal[0].size()) / processor.getSampleRate();
        ASSERT_TRUE (processor.getNoiseLearner().start (seconds, margin));
        ProcessorRunner::process (processor, signal, learningBlockSize);
        ASSERT_FALSE (processor.getNoiseLearner().isLearning());
        ASSERT_TRUE (processor.getNoiseLearner().collect());
    }

    int samplesOf (double seconds, double sampleRate)
    {
        return static_cast<int> (seconds * sampleRate);
    }
}

TEST (NoiseLearning, WhiteNoiseSetsEveryNodeToItsBinLevelPlusTheMargin)
{
    struct Case
    {
        double sampleRate;
        int numChannels;
        double rms;
        float marginDb;
        int fftSize;
    };
    const Case cases[] {
        { 44100.0, 2, 0.01, 12.0f, 128 },
        { 48000.0, 1, 0.003, 6.0f, 128 },
        { 96000.0, 2, 0.01, 18.0f, 256 },
    };

    for (const auto& c : cases)
    {
        QuellorAudioProcessor processor;
        ProcessorRunner::prepare (processor, c.numChannels, c.sampleRate);
        learn (processor, gaussianNoise (c.numChannels, samplesOf (learnSeconds, c.sampleRate), c.rms, 3), c.marginDb);

        const auto expected = whiteNoiseBinLevelDb (c.rms, c.fftSize) + c.marginDb;
        const auto levels = nodeLevels (processor);

        // Three seconds of frames pin the mean power to about 0.2 dB; a mean of magnitudes
        // instead of powers would read 1 dB low.
        for (size_t n = 0; n < levels.size(); ++n)
            EXPECT_NEAR (levels[n], expected, 0.5) << c.sampleRate << " Hz, node " << n + 1;
    }
}

TEST (NoiseLearning, PinkNoiseGivesNodesThatFallThreeDecibelsAnOctave)
{
    constexpr double sampleRate = 48000.0;
    constexpr size_t firstResolvedNode = 8;   // 1166 Hz: from here on every node's band holds a bin

    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 1, sampleRate);
    learn (processor, pinkNoise (samplesOf (learnSeconds, sampleRate), 5));
    const auto levels = nodeLevels (processor);

    // The least-squares slope of level against octaves, and how far nodes stray from that line.
    std::vector<double> octaves, values;
    for (auto n = firstResolvedNode; n < levels.size(); ++n)
    {
        octaves.push_back (std::log2 (nodeFrequencies[n] / 1000.0));
        values.push_back (levels[n]);
    }

    const auto count = static_cast<double> (octaves.size());
    const auto meanOctave = std::accumulate (octaves.begin(), octaves.end(), 0.0) / count;
    const auto meanValue = std::accumulate (values.begin(), values.end(), 0.0) / count;
    auto covariance = 0.0, variance = 0.0;

    for (size_t i = 0; i < octaves.size(); ++i)
    {
        covariance += (octaves[i] - meanOctave) * (values[i] - meanValue);
        variance += (octaves[i] - meanOctave) * (octaves[i] - meanOctave);
    }

    const auto slope = covariance / variance;
    EXPECT_NEAR (slope, -3.0, 0.4);

    for (size_t i = 0; i < octaves.size(); ++i)
        EXPECT_NEAR (values[i], meanValue + slope * (octaves[i] - meanOctave), 1.0) << "node " << firstResolvedNode + i + 1;
}

TEST (NoiseLearning, AHumAtOneNodesFrequencyRaisesThatNodeAndLeavesDistantOnesAlone)
{
    constexpr double sampleRate = 48000.0;
    constexpr double rms = 0.01;
    constexpr size_t humNode = 11;   // 2928.6 Hz

    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 1, sampleRate);

    const auto numSamples = samplesOf (learnSeconds, sampleRate);
    auto signal = gaussianNoise (1, numSamples, rms, 9);
    const auto hum = Signals::sine (1, numSamples, 0.03, nodeFrequencies[humNode], sampleRate);

    for (size_t i = 0; i < signal[0].size(); ++i)
        signal[0][i] += hum[0][i];

    learn (processor, signal);
    const auto levels = nodeLevels (processor);
    const auto noiseOnly = whiteNoiseBinLevelDb (rms, 128) + learnMarginDb;

    EXPECT_GT (levels[humNode], noiseOnly + 10.0);

    // The window's leakage reaches the neighbouring nodes; nodes two or more away keep the noise's level.
    for (size_t n = 0; n < levels.size(); ++n)
    {
        if (n + 3 <= humNode || n >= humNode + 3)
        {
            EXPECT_NEAR (levels[n], noiseOnly, 1.0) << "node " << n + 1;
        }
    }
}

TEST (NoiseLearning, LearningAgainAddsToTheProfileUntilTheCurveIsReset)
{
    constexpr double sampleRate = 48000.0;
    constexpr double loud = 0.01, quiet = 0.001;
    const auto numSamples = samplesOf (1.0, sampleRate);

    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 2, sampleRate);

    learn (processor, gaussianNoise (2, numSamples, loud, 1));
    learn (processor, gaussianNoise (2, numSamples, quiet, 2));

    // Equal stretches of each: the mean power of the two.
    const auto meanOfBoth = whiteNoiseBinLevelDb (std::sqrt ((loud * loud + quiet * quiet) / 2.0), 128) + learnMarginDb;
    for (auto level : nodeLevels (processor))
        EXPECT_NEAR (level, meanOfBoth, 1.0);

    processor.getNoiseLearner().resetCurve();
    for (auto level : nodeLevels (processor))
        EXPECT_DOUBLE_EQ (level, -60.0);

    learn (processor, gaussianNoise (2, numSamples, quiet, 3));
    const auto quietOnly = whiteNoiseBinLevelDb (quiet, 128) + learnMarginDb;
    for (auto level : nodeLevels (processor))
        EXPECT_NEAR (level, quietOnly, 1.0);
}

TEST (NoiseLearning, LevelsBeyondANodesRangeAreClampedToIt)
{
    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 1, 48000.0);

    learn (processor, gaussianNoise (1, samplesOf (1.0, 48000.0), 2.0, 4), 18.0f);
    for (auto level : nodeLevels (processor))
        EXPECT_DOUBLE_EQ (level, 0.0);

    QuellorAudioProcessor silent;
    ProcessorRunner::prepare (silent, 1, 48000.0);
    learn (silent, Signals::constant (1, samplesOf (1.0, 48000.0), 0.0));
    for (auto level : nodeLevels (silent))
        EXPECT_DOUBLE_EQ (level, -80.0);
}

TEST (NoiseLearning, LearningLeavesTheAudioAsItIs)
{
    constexpr double sampleRate = 48000.0;
    const auto input = Signals::concat (gaussianNoise (2, samplesOf (1.0, sampleRate), 0.01, 6),
                                        Signals::sine (2, samplesOf (1.0, sampleRate), 0.2, 440.0, sampleRate));

    QuellorAudioProcessor plain, learning;
    ProcessorRunner::prepare (plain, 2, sampleRate);
    ProcessorRunner::prepare (learning, 2, sampleRate);
    ASSERT_TRUE (learning.getNoiseLearner().start (0.0, learnMarginDb));

    const auto expected = ProcessorRunner::process (plain, input, 300);
    const auto actual = ProcessorRunner::process (learning, input, 300);
    EXPECT_TRUE (learning.getNoiseLearner().isLearning());

    for (size_t c = 0; c < expected.size(); ++c)
        for (size_t i = 0; i < expected[c].size(); ++i)
            ASSERT_EQ (actual[c][i], expected[c][i]) << "channel " << c << ", sample " << i;
}

TEST (NoiseLearning, ACaptureRunsForItsTimeOrUntilStoppedAndOnlyOneAtATime)
{
    constexpr double sampleRate = 48000.0;
    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 1, sampleRate);
    auto& learner = processor.getNoiseLearner();
    const auto noise = [&] (double seconds) { return gaussianNoise (1, samplesOf (seconds, sampleRate), 0.01, 8); };

    ASSERT_TRUE (learner.start (1.0));
    EXPECT_FALSE (learner.start (1.0));
    ProcessorRunner::process (processor, noise (0.5), learningBlockSize);
    EXPECT_TRUE (learner.isLearning());
    EXPECT_NEAR (learner.getSecondsLeft(), 0.5, 0.01);
    EXPECT_FALSE (learner.collect());
    ProcessorRunner::process (processor, noise (0.51), learningBlockSize);
    EXPECT_FALSE (learner.isLearning());
    EXPECT_TRUE (learner.collect());

    // Until stopped: still running after far longer than the default time, ended by the next block after stop.
    ASSERT_TRUE (learner.start (0.0));
    ProcessorRunner::process (processor, noise (4.0), learningBlockSize);
    EXPECT_TRUE (learner.isLearning());
    EXPECT_LT (learner.getSecondsLeft(), 0.0f);
    learner.stop();
    ProcessorRunner::process (processor, noise (0.01), learningBlockSize);
    EXPECT_FALSE (learner.isLearning());
    EXPECT_TRUE (learner.collect());

    // Stopped before the audio saw it: nothing captured, nothing changes.
    ASSERT_TRUE (learner.start (1.0));
    learner.stop();
    const auto before = nodeLevels (processor);
    ProcessorRunner::process (processor, noise (0.1), learningBlockSize);
    EXPECT_FALSE (learner.collect());
    EXPECT_EQ (nodeLevels (processor), before);
    EXPECT_TRUE (learner.start (1.0));
}

TEST (NoiseLearning, APrepareAtAnotherRateEndsACaptureWithWhatItHas)
{
    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 1, 48000.0);
    auto& learner = processor.getNoiseLearner();

    ASSERT_TRUE (learner.start (3.0));
    ProcessorRunner::process (processor, gaussianNoise (1, samplesOf (1.0, 48000.0), 0.01, 10), learningBlockSize);
    ProcessorRunner::prepare (processor, 1, 96000.0);

    EXPECT_FALSE (learner.isLearning());
    ASSERT_TRUE (learner.collect());

    for (auto level : nodeLevels (processor))
        EXPECT_NEAR (level, whiteNoiseBinLevelDb (0.01, 128) + learnMarginDb, 1.0);
}

// The two modes capture frames of different sizes: a switch while a capture runs ends it with
// what its first frames gave, exactly as stopping it at that moment would have.
TEST (NoiseLearning, ASwitchOfModeEndsACaptureWithWhatItHas)
{
    constexpr double sampleRate = 48000.0;
    const auto before = gaussianNoise (1, samplesOf (1.0, sampleRate), 0.01, 11);
    const auto after = gaussianNoise (1, samplesOf (0.5, sampleRate), 0.01, 12);

    for (const auto fromEnhanced : { false, true })
    {
        SCOPED_TRACE (fromEnhanced ? "enhanced to classic" : "classic to enhanced");
        const auto mode = fromEnhanced ? 1.0f : 0.0f;

        QuellorAudioProcessor switched, stopped;

        for (auto* processor : { &switched, &stopped })
        {
            ProcessorRunner::setPlain (*processor, "denoiseMode", mode);
            ProcessorRunner::prepare (*processor, 1, sampleRate);
            ASSERT_TRUE (processor->getNoiseLearner().start (3.0));
            ProcessorRunner::process (*processor, before, learningBlockSize);
        }

        ProcessorRunner::setPlain (switched, "denoiseMode", 1.0f - mode);
        ProcessorRunner::process (switched, after, learningBlockSize);
        stopped.getNoiseLearner().stop();

        EXPECT_FALSE (switched.getNoiseLearner().isLearning());
        ASSERT_TRUE (switched.getNoiseLearner().collect());
        ASSERT_TRUE (stopped.getNoiseLearner().collect());
        EXPECT_EQ (nodeLevels (switched), nodeLevels (stopped));

        if (! fromEnhanced)
        {
            for (auto level : nodeLevels (switched))
                EXPECT_NEAR (level, whiteNoiseBinLevelDb (0.01, 128) + learnMarginDb, 1.0);
        }
    }
}

namespace
{
    /** Records what a host hears of the node parameters: gesture begins and ends, and changes. */
    struct GestureLog final : juce::AudioProcessorListener
    {
        std::vector<juce::String> events;

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ("change " + juce::String (index)); }
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ("begin " + juce::String (index)); }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ("end " + juce::String (index)); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    };
}

TEST (NoiseLearning, EveryNodeIsSetAsAUserEditInsideItsOwnGesture)
{
    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 1, 48000.0);
    GestureLog log;
    processor.addListener (&log);

    const auto expectOneGesturePerNode = [&] (const char* what) {
        std::vector<juce::String> expected;

        for (auto* parameter : processor.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);

            if (ranged == nullptr || ! ranged->getParameterID().startsWith ("denoiseNode"))
                continue;

            const auto index = juce::String (parameter->getParameterIndex());
            expected.insert (expected.end(), { "begin " + index, "change " + index, "end " + index });
        }

        EXPECT_EQ (log.events, expected) << what;
        log.events.clear();
    };

    learn (processor, gaussianNoise (1, samplesOf (0.5, 48000.0), 0.01, 11));
    expectOneGesturePerNode ("learning");

    processor.getNoiseLearner().resetCurve();
    expectOneGesturePerNode ("resetting");

    processor.removeListener (&log);
}

TEST (NoiseLearning, StopEndsACaptureAtOnceWhenNoAudioFlows)
{
    constexpr double sampleRate = 48000.0;
    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 1, sampleRate);
    auto& learner = processor.getNoiseLearner();

    // Asked for but never reached by the audio: ends with nothing, and a new start is taken.
    ASSERT_TRUE (learner.start (3.0));
    learner.stop();
    EXPECT_FALSE (learner.isLearning());
    EXPECT_FALSE (learner.collect());
    ASSERT_TRUE (learner.start (3.0));

    // Captured for a while, then the transport stopped: what it heard is learned without another block.
    ProcessorRunner::process (processor, gaussianNoise (1, samplesOf (0.5, sampleRate), 0.01, 12), learningBlockSize);
    ASSERT_TRUE (learner.isLearning());
    learner.stop();
    EXPECT_FALSE (learner.isLearning());
    ASSERT_TRUE (learner.collect());

    for (auto level : nodeLevels (processor))
        EXPECT_NEAR (level, whiteNoiseBinLevelDb (0.01, 128) + learnMarginDb, 1.0);

    EXPECT_TRUE (learner.start (3.0));
}

TEST (NoiseLearning, ResetCurveThrowsAwayACaptureThatRunsOrWaits)
{
    constexpr double sampleRate = 48000.0;
    QuellorAudioProcessor processor;
    ProcessorRunner::prepare (processor, 1, sampleRate);
    auto& learner = processor.getNoiseLearner();
    const auto loudNoise = [&] (double seconds, unsigned seed) { return gaussianNoise (1, samplesOf (seconds, sampleRate), 0.05, seed); };
    const auto expectDefaultCurve = [&] {
        for (auto level : nodeLevels (processor))
            EXPECT_DOUBLE_EQ (level, -60.0);
    };

    // Reset while running, the audio going on: the curve stays reset once the capture's time is over.
    ASSERT_TRUE (learner.start (1.0));
    ProcessorRunner::process (processor, loudNoise (0.5, 13), learningBlockSize);
    learner.resetCurve();
    EXPECT_FALSE (learner.isLearning());
    ProcessorRunner::process (processor, loudNoise (1.0, 14), learningBlockSize);
    EXPECT_FALSE (learner.collect());
    expectDefaultCurve();

    // Reset after the capture ended but before it was taken in.
    ASSERT_TRUE (learner.start (0.5));
    ProcessorRunner::process (processor, loudNoise (0.6, 15), learningBlockSize);
    ASSERT_FALSE (learner.isLearning());
    learner.resetCurve();
    EXPECT_FALSE (learner.collect());
    expectDefaultCurve();

    // A new capture after a reset learns only what it hears (once the loud noise has left the frame).
    const auto quietNoise = gaussianNoise (1, samplesOf (1.0, sampleRate), 0.001, 16);
    ProcessorRunner::process (processor, Signals::constant (1, 1024, 0.0), learningBlockSize);
    learn (processor, quietNoise);
    for (auto level : nodeLevels (processor))
        EXPECT_NEAR (level, whiteNoiseBinLevelDb (0.001, 128) + learnMarginDb, 1.0);
}

TEST (NoiseLearning, ACaptureThatVariesFarMoreThanSteadyNoiseIsFlaggedAndStillSetsTheCurve)
{
    constexpr double sampleRate = 48000.0;
    const auto length = samplesOf (learnSeconds, sampleRate);
    const auto half = length / 2;

    // Speech starting in the capture: a quiet noise, then the same noise 20 dB louder; and
    // syllables: the noise switched on and off four times a second.
    auto rising = gaussianNoise (1, length, 0.003, 5);

    for (int i = half; i < length; ++i)
        rising[0][static_cast<size_t> (i)] *= 10.0f;

    auto syllables = gaussianNoise (1, length, 0.03, 6);

    for (int i = 0; i < length; ++i)
        if ((i / static_cast<int> (sampleRate / 8.0)) % 2 == 1)
            syllables[0][static_cast<size_t> (i)] *= 0.05f;

    auto hum = gaussianNoise (1, length, 0.001, 7);
    const auto tone = Signals::sine (1, length, 0.1, 1000.0, sampleRate);

    for (int i = 0; i < length; ++i)
        hum[0][static_cast<size_t> (i)] += tone[0][static_cast<size_t> (i)];

    struct Case
    {
        const char* name;
        Signals::Channels signal;
        int numChannels;
        bool steady;
    };
    const std::vector<Case> cases {
        { "white noise", gaussianNoise (1, length, 0.01, 3), 1, true },
        { "white noise, stereo", gaussianNoise (2, length, 0.01, 4), 2, true },
        { "a tone over quiet noise", hum, 1, true },
        { "silence", Signals::constant (1, length, 0.0), 1, true },
        { "noise that rises 20 dB", rising, 1, false },
        { "noise in syllables", syllables, 1, false },
    };

    for (const auto& c : cases)
    {
        QuellorAudioProcessor processor;
        ProcessorRunner::prepare (processor, c.numChannels, sampleRate);
        const auto before = nodeLevels (processor);
        learn (processor, c.signal);

        EXPECT_EQ (processor.getNoiseLearner().wasLastCaptureSteady(), c.steady) << c.name;

        if (! c.steady)
        {
            EXPECT_NE (nodeLevels (processor), before) << c.name << ": the curve is set all the same";
        }

        // A new capture starts with a clean slate, as does a reset.
        processor.getNoiseLearner().resetCurve();
        EXPECT_TRUE (processor.getNoiseLearner().wasLastCaptureSteady());
    }
}
