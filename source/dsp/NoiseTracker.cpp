#include "dsp/NoiseTracker.h"
#include "dsp/LevelMaths.h"

#include <algorithm>

namespace
{
    constexpr float powerSmoothingMs = 30.0f;
    constexpr float presenceSmoothingMs = 10.0f;
    constexpr float noiseSmoothingMs = 400.0f;

    // The minimum is that of the last one to two windows: a rise of the noise is
    // followed within two windows, and a syllable or a held vowel is never taken for it.
    constexpr float minimumWindowSeconds = 0.5f;

    // A smoothed power this far above the minimum (3 dB) is taken for speech: the estimate
    // follows only what is plainly noise.
    constexpr float speechRatio = 2.0f;

    // A frame's power enters the average at most at 1.5 times the estimate, so that the first
    // frames of a syllable, before it is taken for speech, cannot lift the estimate far. For
    // noise, whose bin power is exponentially distributed, that keeps 1 - e^-1.5 of the mean,
    // which the factor restores.
    constexpr float largestStep = 1.5f;
    constexpr float limitedMeanRestored = 1.0f / 0.77686984f;
}

void NoiseTracker::prepare (int numBins, float framesPerSecond)
{
    smoothed.assign ((size_t) numBins, 0.0f);
    minimum.assign ((size_t) numBins, 0.0f);
    candidate.assign ((size_t) numBins, 0.0f);
    presence.assign ((size_t) numBins, 0.0f);
    framesPerWindow = std::max (1, (int) (minimumWindowSeconds * framesPerSecond));
    framesInWindow = 0;
    powerSmoothing = LevelMaths::smoothingCoefficient (framesPerSecond, powerSmoothingMs);
    presenceSmoothing = LevelMaths::smoothingCoefficient (framesPerSecond, presenceSmoothingMs);
    noiseSmoothing = LevelMaths::smoothingCoefficient (framesPerSecond, noiseSmoothingMs);
}

void NoiseTracker::restart (const float* noise) noexcept
{
    std::copy (noise, noise + smoothed.size(), smoothed.begin());
    std::copy (noise, noise + smoothed.size(), minimum.begin());
    std::copy (noise, noise + smoothed.size(), candidate.begin());
    std::fill (presence.begin(), presence.end(), 0.0f);
    framesInWindow = 0;
}

void NoiseTracker::update (const float* power, float* noise) noexcept
{
    const auto bins = smoothed.size();
    const auto windowEnds = ++framesInWindow >= framesPerWindow;

    if (windowEnds)
        framesInWindow = 0;

    for (size_t k = 0; k < bins; ++k)
    {
        // A little smoothing across frequency too, so that one bin's chance peak is not speech.
        const auto below = power[k > 0 ? k - 1 : k];
        const auto above = power[k + 1 < bins ? k + 1 : k];
        const auto local = 0.25f * below + 0.5f * power[k] + 0.25f * above;

        smoothed[k] = powerSmoothing * smoothed[k] + (1.0f - powerSmoothing) * local;

        if (windowEnds)
        {
            minimum[k] = std::min (candidate[k], smoothed[k]);
            candidate[k] = smoothed[k];
        }
        else
        {
            minimum[k] = std::min (minimum[k], smoothed[k]);
            candidate[k] = std::min (candidate[k], smoothed[k]);
        }

        const auto speech = smoothed[k] > speechRatio * minimum[k] ? 1.0f : 0.0f;
        presence[k] = presenceSmoothing * presence[k] + (1.0f - presenceSmoothing) * speech;

        const auto coefficient = noiseSmoothing + (1.0f - noiseSmoothing) * presence[k];
        const auto limited = std::min (power[k], largestStep * noise[k]) * limitedMeanRestored;
        noise[k] = coefficient * noise[k] + (1.0f - coefficient) * limited;
    }
}
