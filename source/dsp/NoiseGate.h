#pragma once

#include "dsp/FallingMeter.h"
#include "dsp/GateBallistics.h"
#include "dsp/GateDetector.h"
#include "dsp/GateGainComputer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

/** A broadband noise gate: a feed-forward downward expander with one linked detector
    for all channels, and the meters of its input and output.

    Per sample: the channels' mean square feeds the detector, whose level the gain
    computer turns into a target gain (never below the floor), which the ballistics follow
    with the attack or release time, after the hold time once the level has fallen below
    the threshold; every channel is multiplied by that gain. The output meter is taken
    from the detector level and the gain, not from the output samples.

    Threads: `prepare` and `reset` run on the host's set-up thread and never overlap
    `process`, which runs on the audio thread. The three published levels may be read
    from any thread at any time.
*/
class NoiseGate
{
public:
    struct Settings
    {
        float thresholdDb = -40.0f;
        float ratio = 10.0f;
        float attackMs = 3.0f;
        float releaseMs = 150.0f;
        float floorDb = GateGainComputer::noFloorDb;
        float holdMs = 0.0f;
    };

    NoiseGate();

    /** Sets the rate and resets the state; the published levels keep their values. */
    void prepare (double newSampleRate) noexcept;

    /** Gain 1, detector silent, meters at rest. */
    void reset() noexcept;

    /** Gates every channel of the buffer in place. Samples that are not audio (see
        LevelMaths::audibleOrSilent) are replaced by silence first. Publishes the levels
        once, at the end of the block.
    */
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept;

    /** The detector level of the last sample of the last block, in dB: -160 after an empty block. */
    float getInputLevelDb() const noexcept { return inputLevelDb.load(); }
    float getInputMeterDb() const noexcept { return inputMeterDb.load(); }
    float getOutputMeterDb() const noexcept { return outputMeterDb.load(); }

private:
    double sampleRate = 44100.0;

    GateDetector detector;
    GateGainComputer gainComputer;
    GateBallistics ballistics;
    FallingMeter inputMeter, outputMeter;

    std::atomic<float> inputLevelDb { LevelMaths::displayFloorDb };
    std::atomic<float> inputMeterDb { LevelMaths::displayFloorDb };
    std::atomic<float> outputMeterDb { LevelMaths::displayFloorDb };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseGate)
};
