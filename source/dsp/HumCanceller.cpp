/*
 * Subtracts an adaptively learnt sum of mains harmonics from the buffer, in place. `prepare`
 * derives the per-sample rates and must come first; `process` then calls `lockTo` itself once any
 * earlier removal has faded to zero. The channels share one oscillator phase and one fade
 * position, both advanced only after the channel loop, while each channel keeps its own weights,
 * power and floor.
 */
#include "dsp/HumCanceller.h"
#include "dsp/LevelMaths.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double highestHarmonicHz = 1500.0;
    constexpr double adaptationSeconds = 0.3;
    constexpr double fadeSeconds = 0.02;
    constexpr double powerSeconds = 0.02;
    constexpr double floorRiseDbPerSecond = 6.0;
}

void HumCanceller::prepare (double newSampleRate, int numChannels)
{
    sampleRate = newSampleRate;
    phase = 0.0;
    lockedHz = 0.0f;
    numHarmonics = 0;
    removal = 0.0f;
    removalStep = (float) (1.0 / (fadeSeconds * sampleRate));

    // Each weight's reference has a mean power of 1/2, so the error falls by 1/e in
    // 2 / (step size * rate) samples.
    stepSize = (float) (2.0 / (adaptationSeconds * sampleRate));
    powerSmoothing = (float) std::exp (-1.0 / (powerSeconds * sampleRate));
    // The floor is a power, so decibels divide by 10: over one second the factor compounds to
    // 10^0.6, about 4.
    floorRise = (float) std::pow (10.0, floorRiseDbPerSecond / 10.0 / sampleRate);
    channels.assign ((size_t) std::max (1, numChannels), {});
}

void HumCanceller::lockTo (float mainsHz) noexcept
{
    lockedHz = mainsHz;
    // At 44.1 kHz the 1500 Hz limit decides: 30 harmonics of 50 Hz, 25 of 60 Hz. `mainsHz` must be
    // above zero, as it divides here.
    numHarmonics = (int) std::min ((double) maxHarmonics, std::floor (std::min (highestHarmonicHz, 0.45 * sampleRate) / mainsHz));

    for (int h = 0; h < numHarmonics; ++h)
    {
        const auto turn = juce::MathConstants<double>::twoPi * (h + 1) * mainsHz / sampleRate;
        turnCosine[(size_t) h] = (float) std::cos (turn);
        turnSine[(size_t) h] = (float) std::sin (turn);
    }

    // Also clears `primed`, so power and floor start again from the next block.
    for (auto& weights : channels)
        weights = {};
}

void HumCanceller::process (juce::AudioBuffer<float>& buffer, float mainsHz) noexcept
{
    const auto wanted = mainsHz > 0.0f;

    // A change of frequency fades out what the old one removed before locking to the new one.
    if (wanted && ! juce::exactlyEqual (mainsHz, lockedHz) && removal <= 0.0f)
        lockTo (mainsHz);

    // Going from 50 to 60 Hz at 44.1 kHz in blocks of 512, the 882-sample fade ends in the second
    // block, and the third locks to 60.
    const auto target = wanted && juce::exactlyEqual (mainsHz, lockedHz) ? 1.0f : 0.0f;

    if (numHarmonics == 0 || (target <= 0.0f && removal <= 0.0f))
        return;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannelsToProcess = std::min ((int) channels.size(), buffer.getNumChannels());
    const auto harmonics = (size_t) numHarmonics;

    // Each block starts the oscillators afresh from the phase, kept in double, so that their
    // rounding never builds up.
    for (size_t h = 0; h < harmonics; ++h)
    {
        // Wrapping the phase at one cycle is harmless, since a harmonic turns a whole number of
        // times in it.
        const auto angle = juce::MathConstants<double>::twoPi * std::fmod ((double) (h + 1) * phase, 1.0);
        cosine[h] = (float) std::cos (angle);
        sine[h] = (float) std::sin (angle);
    }

    auto endRemoval = removal;

    for (int c = 0; c < numChannelsToProcess; ++c)
    {
        auto& weights = channels[(size_t) c];
        auto* samples = buffer.getWritePointer (c);
        // Copies, so that each channel starts at the same phase and the same point of the fade.
        auto cos = cosine, sin = sine;
        auto mix = removal;

        if (! weights.primed && numSamples > 0)
        {
            auto total = 0.0f;

            for (int j = 0; j < numSamples; ++j)
                total += LevelMaths::audibleOrSilent (samples[j]) * LevelMaths::audibleOrSilent (samples[j]);

            weights.power = weights.floor = total / (float) numSamples;
            weights.primed = true;
        }

        for (int j = 0; j < numSamples; ++j)
        {
            auto estimate = 0.0f;

            for (size_t h = 0; h < harmonics; ++h)
                estimate += weights.onCosine[h] * cos[h] + weights.onSine[h] * sin[h];

            const auto x = LevelMaths::audibleOrSilent (samples[j]);

            // The step shrinks with the square of how far the signal stands above its floor:
            // 20 dB above it, learning is 10^4 times slower.
            weights.power = powerSmoothing * weights.power + (1.0f - powerSmoothing) * x * x;
            // The floor never exceeds the power, so `nearFloor` stays at most 1 and the step at
            // most `stepSize`. The 1e-20 lets a zero floor rise again.
            weights.floor = std::min (weights.power, std::max (weights.floor, 1.0e-20f) * floorRise);

            const auto nearFloor = weights.floor / std::max (weights.power, 1.0e-20f);
            const auto error = stepSize * nearFloor * nearFloor * (x - estimate);
            // Clamping lands exactly on the target, which the tests of `removal` against zero rely
            // on.
            mix = target > mix ? std::min (target, mix + removalStep) : std::max (target, mix - removalStep);
            samples[j] = x - mix * estimate;

            for (size_t h = 0; h < harmonics; ++h)
            {
                // The weights must learn from the oscillator values the estimate used, so the turn
                // comes after.
                weights.onCosine[h] += error * cos[h];
                weights.onSine[h] += error * sin[h];

                const auto turnedCos = cos[h] * turnCosine[h] - sin[h] * turnSine[h];
                sin[h] = sin[h] * turnCosine[h] + cos[h] * turnSine[h];
                cos[h] = turnedCos;
            }
        }

        endRemoval = mix;
    }

    removal = endRemoval;
    phase = std::fmod (phase + (double) numSamples * lockedHz / sampleRate, 1.0);
}
