// The editor's 60 Hz refresh: what it copies from the processor's published feed and meters.

#include "EditorTestSupport.h"

using EditorTimer = EditorTest;

TEST_F (EditorTimer, AfterAPrepareAt48kHzItShows65BinsSpaced375Hz)
{
    processor.prepareToPlay (48000.0, 512);
    editor->timerCallback();

    ASSERT_EQ (editor->getShownFrame().binCount, 65);

    for (int k = 0; k < 65; ++k)
        EXPECT_FLOAT_EQ (editor->getShownFrame().binHz[static_cast<size_t> (k)], 375.0f * static_cast<float> (k)) << "bin " << k;
}

TEST_F (EditorTimer, BeforeAnyPrepareItReadsNothing)
{
    for (int tick = 0; tick < 3; ++tick)
        editor->timerCallback();

    EXPECT_EQ (editor->getShownFrame().binCount, 0);
    EXPECT_FLOAT_EQ (editor->getShownFrame().binHz[1], 0.0f);
    EXPECT_FLOAT_EQ (editor->getShownFrame().reductionDb, 0.0f);
}

TEST_F (EditorTimer, ReductionMeanCountsOnlyAttenuatedBinsBetween100HzAnd10kHzThatHoldSignal)
{
    processor.prepareToPlay (48000.0, 512);
    // The test stands in for the audio thread, the feed's one writer.
    auto& feed = const_cast<SpectralDenoiser&> (processor.getDenoiser());
    auto& gains = feed.gainDb;

    // Every bin holds signal at -30 dB except bin 4, which lies at the display's floor.
    for (auto& level : feed.spectrumDb)
        level.store (-30.0f);

    feed.spectrumDb[4].store (-100.0f);

    // Bins 1 and 2 (375 and 750 Hz) count; DC and bin 27 (10125 Hz) lie outside the band,
    // bin 3 smooths to -0.045 dB, above the -0.05 dB that counts as attenuation, and bin 4's
    // attenuation removes nothing.
    for (const auto bin : { 0, 1, 2, 4, 27 })
        gains[static_cast<size_t> (bin)].store (-6.0f);

    gains[3].store (-0.1f);

    editor->timerCallback();
    const auto smoothed = -6.0 * 0.45;
    EXPECT_NEAR (editor->getShownFrame().reductionDb, 0.5 * smoothed, 1.0e-5);

    for (auto& gain : gains)
        gain.store (0.0f);

    // Once every smoothed gain has decayed above -0.05 dB the mean is 0 and the display halves each tick.
    const auto ticksToDecay = static_cast<int> (std::ceil (std::log (0.05 / -smoothed) / std::log (0.55)));

    for (int tick = 0; tick < ticksToDecay; ++tick)
        editor->timerCallback();

    for (int tick = 0; tick < 3; ++tick)
    {
        const auto before = editor->getShownFrame().reductionDb;
        ASSERT_LT (before, 0.0f);
        editor->timerCallback();
        EXPECT_FLOAT_EQ (editor->getShownFrame().reductionDb, before * 0.5f);
    }
}

TEST_F (EditorTimer, WithNoSignalTheMeterShowsNoReduction)
{
    // Silence lies far below every node, so the denoiser attenuates every bin by its full range.
    processor.prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> silence (2, 480);
    juce::MidiBuffer midi;
    silence.clear();

    for (int tick = 0; tick < 30; ++tick)
    {
        processor.processBlock (silence, midi);
        editor->timerCallback();
    }

    EXPECT_FLOAT_EQ (editor->getShownFrame().reductionDb, 0.0f);
}

TEST_F (EditorTimer, TheHistoriesShowTheLast220TicksOldestFirst)
{
    // Before any audio the meters rest at -80 dB.
    const auto& frame = editor->getShownFrame();
    EXPECT_FLOAT_EQ (frame.inputHistoryDb.front(), -80.0f);
    EXPECT_FLOAT_EQ (frame.outputHistoryDb.back(), -80.0f);

    // A loud block and then silence, so that the meters read a different value at every tick.
    processor.prepareToPlay (48000.0, 480);
    juce::AudioBuffer<float> block (2, 480);
    juce::MidiBuffer midi;
    std::vector<float> inputs, outputs;

    for (int tick = 0; tick < 230; ++tick)
    {
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (block.getWritePointer (channel), tick == 0 ? 0.5f : 0.0f, 480);

        processor.processBlock (block, midi);
        inputs.push_back (processor.getInputMeterDb());
        outputs.push_back (processor.getOutputMeterDb());
        editor->timerCallback();

        if (tick == 0)
        {
            EXPECT_FLOAT_EQ (frame.inputHistoryDb[218], -80.0f) << "the tick before the first";
        }
    }

    for (size_t i = 0; i < 220; ++i)
    {
        EXPECT_FLOAT_EQ (frame.inputHistoryDb[i], inputs[i + 10]) << "column " << i;
        EXPECT_FLOAT_EQ (frame.outputHistoryDb[i], outputs[i + 10]) << "column " << i;
    }
}

TEST_F (EditorTimer, KnobValueTextsFollowTheParameters)
{
    EXPECT_EQ (editor->formatKnobValue (0), "-40.0 dB");
    EXPECT_EQ (editor->formatKnobValue (1), "10 : 1");
    EXPECT_EQ (editor->formatKnobValue (2), "3.00 ms");
    EXPECT_EQ (editor->formatKnobValue (3), "150 ms");
    EXPECT_EQ (editor->formatKnobValue (4), "12.0 dB");

    setRealValue ("attack", 25.0f);
    EXPECT_EQ (editor->formatKnobValue (2), "25.0 ms");
}

TEST_F (EditorTimer, ShowsTheTrackedNoiseEstimateOnlyWhileTheDenoiserTracksIt)
{
    processor.prepareToPlay (48000.0, 512);
    auto& feed = const_cast<SpectralDenoiser&> (processor.getDenoiser());

    for (auto& level : feed.noiseDb)
        level.store (-70.0f);

    editor->timerCallback();
    EXPECT_FALSE (editor->getShownFrame().noiseTracked);

    // It appears at the feed's values at once, then follows them as smoothly as the spectrum.
    feed.noiseTracked.store (true);
    editor->timerCallback();
    ASSERT_TRUE (editor->getShownFrame().noiseTracked);
    EXPECT_FLOAT_EQ (editor->getShownFrame().noiseDb[10], -70.0f);

    feed.noiseDb[10].store (-60.0f);
    editor->timerCallback();
    EXPECT_NEAR (editor->getShownFrame().noiseDb[10], -70.0f * 0.55f - 60.0f * 0.45f, 1.0e-4f);

    feed.noiseTracked.store (false);
    editor->timerCallback();
    EXPECT_FALSE (editor->getShownFrame().noiseTracked);
}
