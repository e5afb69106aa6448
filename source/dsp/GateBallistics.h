#pragma once

#include "dsp/LevelMaths.h"

#include <juce_core/juce_core.h>

/** How the gate's gain follows the curve's target: a one-pole that rises with the attack
    time (the gate opening) and falls with the release time (the gate closing). Once the
    level has fallen below the threshold, the gain holds for the hold time before it may
    fall, so that the release starts exactly that much later.
*/
class GateBallistics
{
public:
    /** Called once per block; the times change only at block boundaries. A shorter hold
        takes effect at once, also on a hold already under way.
    */
    void setTimes (float sampleRate, float attackMs, float releaseMs, float holdMs) noexcept
    {
        attack = LevelMaths::smoothingCoefficient (sampleRate, std::max (shortestTimeMs, attackMs));
        release = LevelMaths::smoothingCoefficient (sampleRate, std::max (shortestTimeMs, releaseMs));
        holdSamples = juce::jmax (0, juce::roundToInt (static_cast<double> (holdMs) * sampleRate / 1000.0));
        holdLeft = std::min (holdLeft, holdSamples);
    }

    void reset() noexcept
    {
        gain = 1.0f;
        holdLeft = 0;
    }

    /** Moves the gain one sample towards target and returns it.
        @param open  whether the level is at or above the threshold at this sample
    */
    float process (float target, bool open) noexcept
    {
        if (open)
        {
            holdLeft = holdSamples;
        }
        else if (holdLeft > 0)
        {
            --holdLeft;

            if (target < gain)
                return gain;
        }

        if (! juce::exactlyEqual (target, gain))
        {
            const auto a = target > gain ? attack : release;
            gain = (1.0f - a) * target + a * gain;
        }

        return gain;
    }

private:
    /** A zero time would make the coefficient exp (-inf); this one is far below a sample. */
    static constexpr float shortestTimeMs = 0.001f;

    float attack = 0.0f;
    float release = 0.0f;
    float gain = 1.0f;
    int holdSamples = 0;
    int holdLeft = 0;
};
