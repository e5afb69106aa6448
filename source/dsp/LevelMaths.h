#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

/** The level arithmetic the gate and the denoiser share, so that both stages
    guard, floor and smooth alike.
*/
namespace LevelMaths
{
    /** Linear levels are floored here before they become dB, so no level reads below -160 dB. */
    inline constexpr float levelFloor = 1.0e-8f;

    /** The largest sample magnitude taken as audio: +120 dBFS, far beyond anything a
        mix carries, yet small enough that no square, channel sum or transform of such
        samples can overflow a float (a frame of 2048 of them squares to about 4e18).
    */
    inline constexpr float largestSample = 1.0e6f;

    /** The sample itself if it is audio, else silence. NaN, infinities and magnitudes
        past largestSample come from a fault upstream, not from a signal; let into a
        one-pole state they would hold it non-finite or overflowed for good. Denormals
        become 0 here whatever the FPU mode, so the result does not depend on the caller
        having set flush-to-zero.
    */
    inline float audibleOrSilent (float x) noexcept
    {
        const auto magnitude = std::abs (x);
        return magnitude >= std::numeric_limits<float>::min() && magnitude <= largestSample ? x : 0.0f;
    }

    /** The coefficient a of the one-pole smoother y = (1 - a) x + a y that reaches 1 - 1/e
        of a step in timeMs, when it is updated updatesPerSecond times a second.
    */
    inline float smoothingCoefficient (float updatesPerSecond, float timeMs) noexcept
    {
        return std::exp (-1.0f / (updatesPerSecond * (timeMs / 1000.0f)));
    }

    inline float toDecibels (float linear) noexcept
    {
        return 20.0f * std::log10 (std::max (levelFloor, linear));
    }
}
