#include <gtest/gtest.h>

#include "SpectralDenoiserTestSignals.h"
#include "dsp/HumCanceller.h"

#include <cmath>
#include <random>

namespace
{
    constexpr double rate = 48000.0;

    /** Mains hum: the fundamental and its harmonics to 1 kHz, each at its own phase. */
    std::vector<float> hum (double mainsHz, int numSamples, double amplitude)
    {
        std::vector<float> samples ((size_t) numSamples, 0.0f);

        for (int h = 1; h * mainsHz <= 1000.0; ++h)
            for (size_t t = 0; t < samples.size(); ++t)
                samples[t] += (float) (amplitude / h * std::sin (juce::MathConstants<double>::twoPi * h * mainsHz * (double) t / rate + 0.9 * h));

        return samples;
    }

    std::vector<float> gaussianNoise (size_t numSamples, float deviation, unsigned seed)
    {
        std::mt19937 random (seed);
        std::normal_distribution<float> normal (0.0f, deviation);
        std::vector<float> samples (numSamples);

        for (auto& s : samples)
            s = normal (random);

        return samples;
    }

    std::vector<float> processed (std::vector<float> samples, float mainsHz, int blockSize = 480)
    {
        HumCanceller canceller;
        canceller.prepare (rate, 1);

        for (size_t start = 0; start < samples.size(); start += (size_t) blockSize)
        {
            float* channels[] { samples.data() + start };
            juce::AudioBuffer<float> block (channels, 1, (int) std::min ((size_t) blockSize, samples.size() - start));
            canceller.process (block, mainsHz);
        }

        return samples;
    }
}

TEST (HumCanceller, RemovesTheHumOfItsMainsFrequencyAndNotTheOther)
{
    struct Case
    {
        double humHz;
        float setting;
        double leastDropDb, mostDropDb;
    };

    for (const auto& c : { Case { 50.0, 50.0f, 30.0, 200.0 }, Case { 60.0, 60.0f, 30.0, 200.0 },
                           Case { 60.0, 50.0f, -1.0, 3.0 } })
    {
        SCOPED_TRACE (c.humHz);
        const auto input = hum (c.humHz, (int) rate * 3, 0.01);
        const auto output = processed (input, c.setting);

        // After two seconds of locking on.
        const auto from = (size_t) (2.0 * rate);
        const auto dropDb = 20.0 * std::log10 (DenoiserTestSignals::rms (input, from) / DenoiserTestSignals::rms (output, from));
        EXPECT_GT (dropDb, c.leastDropDb);
        EXPECT_LT (dropDb, c.mostDropDb);
    }
}

TEST (HumCanceller, PassesWhatIsNotHumUndelayedAndRemovesTheHumUnderIt)
{
    // Tones half-way between harmonics, with the hum under them: what comes out is the tones,
    // sample for sample, once the hum has been learned. (Each notch's skirt reaches a tone
    // 25 Hz away by 2 %, and the skirts of the harmonics above and below cancel.)
    const auto length = (int) rate * 3;
    auto tones = DenoiserTestSignals::sine (length, 425.0, rate, 0.2);
    const auto other = DenoiserTestSignals::sine (length, 1225.0, rate, 0.1);

    for (size_t t = 0; t < tones.size(); ++t)
        tones[t] += other[t];

    auto input = hum (50.0, length, 0.01);

    for (size_t t = 0; t < input.size(); ++t)
        input[t] += tones[t];

    const auto output = processed (input, 50.0f, 37);
    double worst = 0.0;

    for (auto t = (size_t) (2.0 * rate); t < output.size(); ++t)
        worst = std::max (worst, std::abs ((double) output[t] - tones[t]));

    // 0.005 is 35 dB under the tones' peak, and 6 dB under the hum's fundamental.
    EXPECT_LT (worst, 0.005);
}

TEST (HumCanceller, OffLeavesTheAudioUntouchedAndSwitchingFadesWithoutAJump)
{
    auto input = gaussianNoise ((size_t) rate * 2, 0.05f, 5);

    const auto hummed = hum (50.0, (int) input.size(), 0.05);

    for (size_t t = 0; t < input.size(); ++t)
        input[t] += hummed[t];

    EXPECT_EQ (processed (input, 0.0f), input);

    // Switched off after a second: the removal fades out over 20 ms, so no sample of the
    // difference jumps by more than the hum's own step between two samples would allow.
    HumCanceller canceller;
    canceller.prepare (rate, 1);
    auto output = input;
    const auto blockSize = 480;

    for (size_t start = 0; start < output.size(); start += blockSize)
    {
        float* channels[] { output.data() + start };
        juce::AudioBuffer<float> block (channels, 1, blockSize);
        canceller.process (block, start < (size_t) rate ? 50.0f : 0.0f);
    }

    double largestStep = 0.0;

    for (auto t = (size_t) rate - 2000; t < (size_t) rate + 2000; ++t)
        largestStep = std::max (largestStep, std::abs ((double) (output[t + 1] - input[t + 1]) - (output[t] - input[t])));

    EXPECT_LT (largestStep, 0.01);
    EXPECT_EQ (std::vector<float> (output.begin() + (long) rate + 1000, output.end()),
               std::vector<float> (input.begin() + (long) rate + 1000, input.end()));
}

TEST (HumCanceller, UnderBroadbandNoiseItStillRemovesOnlyTheHum)
{
    // Hiss 4 dB under the hum, as a noisy recording's floor.
    const auto noise = gaussianNoise ((size_t) rate * 4, 0.005f, 8);

    auto input = hum (50.0, (int) noise.size(), 0.01);

    for (size_t t = 0; t < input.size(); ++t)
        input[t] += noise[t];

    const auto output = processed (input, 50.0f);
    std::vector<float> error (output.size());

    for (size_t t = 0; t < output.size(); ++t)
        error[t] = output[t] - noise[t];

    const auto from = (size_t) (2.0 * rate);
    EXPECT_LT (DenoiserTestSignals::rms (error, from), 0.1 * DenoiserTestSignals::rms (hum (50.0, (int) noise.size(), 0.01), from));
}
