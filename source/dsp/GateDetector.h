#pragma once

#include "dsp/LevelMaths.h"

/** The gate's level detector: the mean square over all channels, smoothed with a 5 ms
    one-pole, so that every channel is gated by one level (linked stereo). It works in
    power, the square of the RMS level, so that the gain computer needs no logarithm.
*/
class GateDetector
{
public:
    static constexpr float timeMs = 5.0f;

    void prepare (float sampleRate) noexcept { coefficient = LevelMaths::smoothingCoefficient (sampleRate, timeMs); }
    void reset() noexcept { power = 0.0f; }

    /** Takes one sample instant's mean square over the channels; returns the smoothed power. */
    float process (float meanSquare) noexcept
    {
        power = coefficient * power + (1.0f - coefficient) * meanSquare;
        return power;
    }

private:
    float coefficient = 0.0f;
    float power = 0.0f;
};
