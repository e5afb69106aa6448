#include "processor/QuellorAudioProcessor.h"

#include "dsp/LevelMaths.h"

#include <cmath>

namespace
{
    constexpr float meterFallDbPerSecond = 20.0f;
    constexpr float detectorTimeMs = 5.0f;
    constexpr float shortestTimeMs = 0.001f;
}

void QuellorAudioProcessor::runGate (juce::AudioBuffer<float>& buffer)
{
    const auto numChannels = buffer.getNumChannels();
    const auto numSamples = buffer.getNumSamples();

    const auto thresholdDb = thresholdValue->load();
    const auto ratio = ratioValue->load();
    const auto attackMs = attackValue->load();
    const auto releaseMs = releaseValue->load();

    const auto fs = static_cast<float> (sampleRate);
    const auto fall = meterFallDbPerSecond / fs;
    using LevelMaths::smoothingCoefficient;
    const auto aAttack = smoothingCoefficient (fs, std::max (shortestTimeMs, attackMs));
    const auto aRelease = smoothingCoefficient (fs, std::max (shortestTimeMs, releaseMs));
    const auto aPower = smoothingCoefficient (fs, detectorTimeMs);
    auto lastLog = std::log10 (LevelMaths::levelFloor);

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int s = 0; s < numSamples; ++s)
    {
        auto ms = 0.0f;

        for (int c = 0; c < numChannels; ++c)
        {
            const auto x = LevelMaths::audibleOrSilent (channels[c][s]);
            channels[c][s] = x;
            ms += x * x;
        }

        if (numChannels > 0)
            ms /= static_cast<float> (numChannels);

        detectorPower = aPower * detectorPower + (1.0f - aPower) * ms;
        const auto rms = std::sqrt (std::max (0.0f, detectorPower));

        lastLog = std::log10 (std::max (LevelMaths::levelFloor, rms));
        const auto levelDb = 20.0f * lastLog;

        inputMeterState = levelDb > inputMeterState ? levelDb
                                                    : std::max (inputMeterState - fall, levelDb);

        const auto gainDb = thresholdDb > levelDb ? (thresholdDb - levelDb) * (1.0f - ratio) : 0.0f;
        const auto target = std::pow (10.0f, gainDb / 20.0f);

        const auto a = target > gateGain ? aAttack : aRelease;
        gateGain = (1.0f - a) * target + a * gateGain;

        const auto outputDb = LevelMaths::toDecibels (gateGain * rms);
        outputMeterState = outputDb > outputMeterState ? outputDb
                                                       : std::max (outputMeterState - fall, outputDb);

        for (int c = 0; c < numChannels; ++c)
            channels[c][s] *= gateGain;
    }

    inputLevelDb.store (20.0f * lastLog);
    inputMeterDb.store (inputMeterState);
    outputMeterDb.store (outputMeterState);
}
