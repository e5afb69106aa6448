/*
 * Turns each sample's power, averaged over the channels, into one gain that multiplies them all,
 * so the balance between channels is kept. `prepare` sets the rate that `process` passes to the
 * ballistics, and ends in `reset`. Settings are applied once a block, before its first sample, and
 * the levels for other threads are stored after its last.
 */
#include "dsp/NoiseGate.h"

#include <cmath>

namespace
{
    /** Replaces what is not audio by silence, and returns the mean square over the channels. */
    float sanitisedMeanSquare (float* const* channels, int numChannels, int s) noexcept
    {
        auto sum = 0.0f;

        for (int c = 0; c < numChannels; ++c)
        {
            // Written back at once, so that the gain in `process` multiplies the same value the
            // detector was fed.
            const auto x = LevelMaths::audibleOrSilent (channels[c][s]);
            channels[c][s] = x;
            sum += x * x;
        }

        // Samples of 0.6 and 0.8 give 0.5; a buffer without channels gives 0 rather than 0 / 0.
        return numChannels > 0 ? sum / static_cast<float> (numChannels) : sum;
    }
}

NoiseGate::NoiseGate()
{
    prepare (sampleRate);
}

void NoiseGate::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    detector.prepare (static_cast<float> (sampleRate));
    inputMeter.prepare (sampleRate);
    outputMeter.prepare (sampleRate);
    reset();
}

void NoiseGate::reset() noexcept
{
    detector.reset();
    ballistics.reset();
    inputMeter.reset();
    outputMeter.reset();
}

void NoiseGate::process (juce::AudioBuffer<float>& buffer, const Settings& settings) noexcept
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    gainComputer.setCurve (settings.thresholdDb, settings.ratio, settings.floorDb);
    ballistics.setTimes (static_cast<float> (sampleRate), settings.attackMs, settings.releaseMs, settings.holdMs);

    auto* const* channels = buffer.getArrayOfWritePointers();
    auto rms = 0.0f;

    for (int s = 0; s < numSamples; ++s)
    {
        const auto power = detector.process (sanitisedMeanSquare (channels, numChannels, s));
        // The detector works in power, the meters in amplitude; the clamp keeps a negative value
        // from the root.
        rms = std::sqrt (std::max (0.0f, power));
        inputMeter.process (std::max (LevelMaths::levelFloor, rms));

        const auto gain = ballistics.process (gainComputer.targetGain (power), gainComputer.isOpenAt (power));
        outputMeter.process (std::max (LevelMaths::levelFloor, gain * rms));

        for (int c = 0; c < numChannels; ++c)
            channels[c][s] *= gain;
    }

    inputLevelDb.store (LevelMaths::toDecibels (rms));
    inputMeterDb.store (inputMeter.getLevelDb());
    outputMeterDb.store (outputMeter.getLevelDb());
}
