#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/** The level arithmetic the gate and the denoiser share, so that both stages
    guard, floor and smooth alike.
*/
namespace LevelMaths
{
    /** Linear levels are floored here before they become dB, so no level reads below -160 dB. */
    inline constexpr float levelFloor = 1.0e-8f;

    /** The lowest level the editor shows, and what every meter and published level reads
        before any audio has been measured.
    */
    inline constexpr float displayFloorDb = -80.0f;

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

    /** The level in dB, floored at levelFloor. Written without a library call so
        that a loop over a frame's bins vectorises: the exponent comes from the
        float's bits, and the logarithm of the mantissa, brought into
        [sqrt(1/2), sqrt(2)), from the series 2 atanh t, t = (m - 1) / (m + 1),
        whose first omitted term is below 1e-9 there: the result is as close as
        float rounding of the sum allows (within 3e-5 dB of the exact level for every
        float from the floor to 1e7).
    */
    inline float toDecibels (float linear) noexcept
    {
        constexpr float decibelsPerNeper = 8.685889638f;   // 20 / ln 10
        constexpr float ln2 = 0.6931471806f;
        constexpr std::uint32_t mantissaBits = 0x007fffff;
        constexpr std::uint32_t exponentOfOne = 0x3f800000;
        constexpr float sqrt2 = 1.414213562f;

        const auto x = std::max (levelFloor, linear);
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));

        auto exponent = (float) ((int) (bits >> 23) - 127);
        const auto mantissaAsBits = (bits & mantissaBits) | exponentOfOne;
        float mantissa;
        std::memcpy (&mantissa, &mantissaAsBits, sizeof (mantissa));

        const auto high = mantissa > sqrt2;
        mantissa = high ? 0.5f * mantissa : mantissa;
        exponent = high ? exponent + 1.0f : exponent;

        const auto t = (mantissa - 1.0f) / (mantissa + 1.0f);
        const auto t2 = t * t;
        const auto series = 1.0f + t2 * (1.0f / 3.0f + t2 * (1.0f / 5.0f + t2 * (1.0f / 7.0f + t2 * (1.0f / 9.0f))));

        return decibelsPerNeper * (exponent * ln2 + 2.0f * t * series);
    }
}
