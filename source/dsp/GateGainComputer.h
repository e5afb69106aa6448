#pragma once

#include "dsp/LevelMaths.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The gate's static curve: unity at and above the threshold; below it every dB of
    shortfall costs (ratio - 1) further dB, so the output lies at
    threshold - ratio * (threshold - input), until the attenuation reaches the floor, which
    it never passes. The audio and the gate display both take the curve from here.
*/
class GateGainComputer
{
public:
    /** A floor at or below this is no floor: the gain may fall as far as the curve asks,
        to digital silence.
    */
    static constexpr float noFloorDb = -100.0f;

    /** The curve in dB, as the display draws it. */
    static float transferDb (float inputDb, float thresholdDb, float ratio, float floorDb) noexcept
    {
        const auto outputDb = inputDb < thresholdDb ? (inputDb - thresholdDb) * ratio + thresholdDb : inputDb;
        return floorDb > noFloorDb ? std::max (outputDb, inputDb + floorDb) : outputDb;
    }

    /** Called once per block; the curve changes only at block boundaries.
        @param floorDb  the largest attenuation, as a (0 or negative) gain in dB
    */
    void setCurve (float thresholdDb, float ratio, float floorDb) noexcept
    {
        const auto threshold = juce::Decibels::decibelsToGain (thresholdDb, -1000.0f);
        thresholdPower = threshold * threshold;
        exponent = 0.5f * (ratio - 1.0f);
        inverseThresholdPower = thresholdPower > 0.0f ? 1.0f / thresholdPower : 0.0f;
        floorGain = floorDb > noFloorDb ? juce::Decibels::decibelsToGain (floorDb) : 0.0f;
    }

    /** The linear gain the curve asks for at a detector power. Below the threshold that is
        (level / threshold)^(ratio - 1) in magnitudes, which is
        (power / threshold power)^((ratio - 1) / 2): the power is compared and raised
        directly, without a logarithm per sample.
    */
    float targetGain (float detectorPower) const noexcept
    {
        const auto power = std::max (powerFloor, detectorPower);
        return thresholdPower > power ? std::max (floorGain, std::pow (power * inverseThresholdPower, exponent)) : 1.0f;
    }

    /** Whether a detector power is at or above the threshold, where the gate stands open. */
    bool isOpenAt (float detectorPower) const noexcept
    {
        return ! (thresholdPower > std::max (powerFloor, detectorPower));
    }

private:
    static constexpr float powerFloor = LevelMaths::levelFloor * LevelMaths::levelFloor;

    float thresholdPower = 0.0f;
    float exponent = 0.0f;
    float inverseThresholdPower = 0.0f;
    float floorGain = 0.0f;
};
