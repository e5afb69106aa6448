#pragma once

#include "dsp/LevelMaths.h"

#include <juce_core/juce_core.h>

/** How the gate's gain follows the curve's target: a one-pole that rises with the attack
    time (the gate opening) and falls with the release time (the gate closing).
*/
class GateBallistics
{
public:
    /** Called once per block; the times change only at block boundaries. */
    void setTimes (float sampleRate, float attackMs, float releaseMs) noexcept
    {
        attack = LevelMaths::smoothingCoefficient (sampleRate, std::max (shortestTimeMs, attackMs));
        release = LevelMaths::smoothingCoefficient (sampleRate, std::max (shortestTimeMs, releaseMs));
    }

    void reset() noexcept    { gain = 1.0f; }

    /** Moves the gain one sample towards target and returns it. */
    float process (float target) noexcept
    {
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
};
