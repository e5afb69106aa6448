#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

/** An independent double-precision model of the gate: the same formulas as the
    plug-in's, written plainly, with which processed audio is compared.
*/
struct GateModel
{
    double sampleRate = 48000.0;
    double thresholdDb = -40.0, ratio = 10.0, attackMs = 3.0, releaseMs = 150.0;

    /** The largest attenuation in dB; -100 and below mean none. */
    double floorDb = -100.0;

    /** How long the gain stays put once the level has fallen below the threshold. */
    double holdMs = 0.0;

    double power = 0.0, gain = 1.0;
    long holdLeft = 0;
    double inputMeter = -80.0, outputMeter = -80.0, lastLevelDb = -160.0;

    /** The plug-in keeps its per-block coefficients in single precision, and over
        a long release that rounding is visible, so the model rounds them the same way.
    */
    static double coefficient (double rate, double ms)
    {
        return static_cast<float> (std::exp (-1.0 / (rate * ms / 1000.0)));
    }

    /** Processes one block of channels (each a vector of equal length) in place. */
    void process (std::vector<std::vector<double>>& channels)
    {
        const auto numChannels = channels.size();
        const auto numSamples = numChannels > 0 ? channels[0].size() : 0;
        const auto fall = static_cast<double> (static_cast<float> (20.0 / sampleRate));
        const auto aAttack = coefficient (sampleRate, std::max (0.001, attackMs));
        const auto aRelease = coefficient (sampleRate, std::max (0.001, releaseMs));
        const auto aPower = coefficient (sampleRate, 5.0);
        const auto holdSamples = std::lround (holdMs * sampleRate / 1000.0);
        holdLeft = std::min (holdLeft, holdSamples);

        lastLevelDb = -160.0;

        for (size_t s = 0; s < numSamples; ++s)
        {
            double ms = 0.0;

            for (auto& channel : channels)
            {
                if (! std::isfinite (channel[s]))
                    channel[s] = 0.0;

                ms += channel[s] * channel[s];
            }

            ms /= static_cast<double> (numChannels);
            power = aPower * power + (1.0 - aPower) * ms;
            const auto rms = std::sqrt (std::max (0.0, power));
            const auto level = 20.0 * std::log10 (std::max (1.0e-8, rms));
            lastLevelDb = level;

            inputMeter = level > inputMeter ? level : std::max (inputMeter - fall, level);

            const auto curveDb = thresholdDb > level ? (thresholdDb - level) * (1.0 - ratio) : 0.0;
            const auto gainDb = floorDb > -100.0 ? std::max (curveDb, floorDb) : curveDb;
            const auto target = std::pow (10.0, gainDb / 20.0);

            // Below the threshold, the first holdSamples samples may not lower the gain.
            const auto held = thresholdDb > level && holdLeft > 0 && target < gain;
            holdLeft = thresholdDb > level ? std::max (0L, holdLeft - 1) : holdSamples;

            if (! held)
            {
                const auto a = target > gain ? aAttack : aRelease;
                gain = (1.0 - a) * target + a * gain;
            }

            const auto outLevel = 20.0 * std::log10 (std::max (1.0e-8, gain * rms));
            outputMeter = outLevel > outputMeter ? outLevel : std::max (outputMeter - fall, outLevel);

            for (auto& channel : channels)
                channel[s] *= gain;
        }
    }
};
