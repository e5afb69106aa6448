#pragma once

#include "dsp/LevelMaths.h"

#include <cmath>

/** A level meter that rises at once and falls by 20 dB a second, never below the level it
    is given. It runs on magnitudes in double, so that its per-sample fall multiplies up to
    exactly 20 dB a second however long it falls, whatever the block size.
*/
class FallingMeter
{
public:
    static constexpr double fallDbPerSecond = 20.0;

    void prepare (double sampleRate) noexcept { fallFactor = std::pow (10.0, -fallDbPerSecond / (20.0 * sampleRate)); }
    void reset() noexcept { level = restLevel; }

    void process (double magnitude) noexcept
    {
        level = magnitude > level ? magnitude : std::max (level * fallFactor, magnitude);
    }

    float getLevelDb() const noexcept { return LevelMaths::toDecibels (static_cast<float> (level)); }

private:
    /** LevelMaths::displayFloorDb as a magnitude: where a meter rests before any audio. */
    static constexpr double restLevel = 1.0e-4;

    double fallFactor = 1.0;
    double level = restLevel;
};
