/*
 * Turns each sample's level across all channels into one gain and applies it to every channel. A
 * smoothed power is compared with the threshold, the resulting target is approached at the attack
 * or release speed, and both meters follow from the same level. Detector, gain and meter levels
 * are members, so they carry on across blocks; parameters are read once per block.
 */
#include "processor/QuellorAudioProcessor.h"

#include "dsp/LevelMaths.h"

#include <cmath>

namespace
{
    constexpr double meterFallDbPerSecond = 20.0;
    constexpr float detectorTimeMs = 5.0f;
    constexpr float shortestTimeMs = 0.001f;

    // A falling meter holds its level or drops by the fall, whichever is higher.
    double meterStep (double meter, double level, double fallFactor) noexcept
    {
        return level > meter ? level : std::max (meter * fallFactor, level);
    }
}

void QuellorAudioProcessor::runGate (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    const auto thresholdDb = thresholdValue->load();
    const auto ratio = ratioValue->load();
    const auto attackMs = attackValue->load();
    const auto releaseMs = releaseValue->load();

    const auto fs = static_cast<float> (sampleRate);
    // Multiplied once per sample, this reaches 0.1, a fall of 20 dB, after exactly one second of
    // samples at any rate.
    const auto fallFactor = std::pow (10.0, -meterFallDbPerSecond / (20.0 * sampleRate));
    using LevelMaths::smoothingCoefficient;
    const auto aAttack = smoothingCoefficient (fs, std::max (shortestTimeMs, attackMs));
    const auto aRelease = smoothingCoefficient (fs, std::max (shortestTimeMs, releaseMs));
    const auto aPower = smoothingCoefficient (fs, detectorTimeMs);

    // Below the threshold the gain is (level / threshold)^(ratio - 1) in magnitudes,
    // which is (power / threshold power)^((ratio - 1) / 2): the detector's power is
    // compared and raised directly, without a logarithm per sample.
    const auto threshold = juce::Decibels::decibelsToGain (thresholdDb, -1000.0f);
    const auto thresholdPower = threshold * threshold;
    const auto powerFloor = LevelMaths::levelFloor * LevelMaths::levelFloor;
    const auto exponent = 0.5f * (ratio - 1.0f);
    // A zero threshold power is never above the detector's power, so the stand-by 0 is not used
    // for a gain.
    const auto inverseThresholdPower = thresholdPower > 0.0f ? 1.0f / thresholdPower : 0.0f;
    auto rms = 0.0f;

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int s = 0; s < numSamples; ++s)
    {
        auto ms = 0.0f;

        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = LevelMaths::audibleOrSilent (channels[c][s]);
            // The output carries the same value the detector hears.
            channels[c][s] = x;
            ms += x * x;
        }

        // The mean makes the level independent of the channel count: 0.2 in one of two channels
        // gives 0.04 / 2 = 0.02.
        if (numChannels > 0)
            ms /= static_cast<float> (numChannels);

        detectorPower = aPower * detectorPower + (1.0f - aPower) * ms;
        const auto power = std::max (powerFloor, detectorPower);
        rms = std::sqrt (std::max (0.0f, detectorPower));

        inputMeterLevel = meterStep (inputMeterLevel, std::max (LevelMaths::levelFloor, rms), fallFactor);

        // At ratio 3 the exponent is 1: a level of half the threshold has a quarter of its power
        // and gets a gain of 0.25, so 6 dB below comes out about 18 dB below.
        const auto target = thresholdPower > power ? std::pow (power * inverseThresholdPower, exponent) : 1.0f;

        if (! juce::exactlyEqual (target, gateGain))
        {
            // A rising gain opens the gate and uses the attack; a falling one uses the release.
            // The coefficient is the weight of the old gain.
            const auto a = target > gateGain ? aAttack : aRelease;
            gateGain = (1.0f - a) * target + a * gateGain;
        }

        // The output level is derived from the detector and the gain, not measured again.
        outputMeterLevel = meterStep (outputMeterLevel, std::max (LevelMaths::levelFloor, gateGain * rms), fallFactor);

        for (int c = 0; c < numChannels; ++c)
            channels[c][s] *= gateGain;
    }

    inputLevelDb.store (LevelMaths::toDecibels (rms));
    inputMeterDb.store (LevelMaths::toDecibels ((float) inputMeterLevel));
    outputMeterDb.store (LevelMaths::toDecibels ((float) outputMeterLevel));
}
