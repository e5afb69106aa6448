#include <gtest/gtest.h>

#include "SpectralDenoiserTestSignals.h"
#include "dsp/NoiseProfile.h"
#include "support/ProcessorRunner.h"

#include <complex>

using namespace DenoiserTestSignals;

namespace
{
    constexpr float marginDb = 12.0f;

    DenoiserOptions enhancedOptions (bool trackNoise = false)
    {
        DenoiserOptions options;
        options.mode = DenoiserMode::enhanced;
        options.trackNoise = trackNoise;
        options.curveMarginDb = marginDb;
        return options;
    }

    /** The enhanced mode for one channel, written out plainly in double precision from its
        description: every hop, a Hann-windowed frame of the last 2N samples by direct DFT;
        per bin (DC taking the mean power of bins -1, 0 and 1) the noise power the curve gives
        less the margin (2 dB more from 4.5 kHz up), the decision-directed
        a-priori SNR (its memory the first gain) and its Wiener gain,
        which on the frame's power gives the a-priori SNR again and the gain applied, floored
        at -25 dB of SNR and by the range; the gains' impulse response
        by direct inverse DFT, Hann-tapered, centred N - 1 taps back; each output sample the
        direct convolution of that hop's filter with the input one sample back.
    */
    class ReferenceEnhanced
    {
    public:

        ReferenceEnhanced (double sampleRate, int delay, const NodeCurve& curve, double rangeDb)
            : n (delay), frame (2 * delay), hop (delay / 4), bins (delay + 1), taps ((size_t) (2 * delay - 1), 0.0),
              noise ((size_t) bins), clean ((size_t) bins, 0.0), gain ((size_t) bins, 1.0)
        {
            taps[(size_t) n - 1] = 1.0;
            rangeGain = std::pow (10.0, -rangeDb / 20.0);

            for (int k = 0; k < bins; ++k)
            {
                const auto frequency = sampleRate * k / frame;
                const auto overSubtractionDb = frequency >= 4500.0 ? 2.0 : 0.0;
                noise[(size_t) k] = std::pow (10.0, (curveLevelDb (std::max (1.0, frequency), curve) - marginDb + overSubtractionDb) / 10.0);
            }
        }

        std::vector<double> process (const std::vector<float>& input)
        {
            std::vector<double> output (input.size(), 0.0);
            const auto at = [&] (long t) { return t >= 0 ? (double) input[(size_t) t] : 0.0; };

            for (size_t t = 0; t < input.size(); ++t)
            {
                for (size_t m = 0; m < taps.size(); ++m)
                    output[t] += taps[m] * at ((long) t - 1 - (long) m);

                if ((t + 1) % (size_t) hop == 0)
                    analyse (at, (long) t);
            }

            return output;
        }

        double lowestGain = 1.0, highestGain = 0.0;

    private:

        template <typename Input>
        void analyse (const Input& at, long newest)
        {
            const auto pi = juce::MathConstants<double>::pi;

            std::vector<double> powers ((size_t) bins);

            for (int k = 0; k < bins; ++k)
            {
                std::complex<double> x;

                for (int i = 0; i < frame; ++i)
                    x += at (newest - frame + 1 + i) * (0.5 - 0.5 * std::cos (2.0 * pi * i / frame)) * std::polar (1.0, -2.0 * pi * k * i / frame);

                powers[(size_t) k] = std::norm (x) * 8.0 / ((double) n * n);
            }

            for (int k = 0; k < bins; ++k)
            {
                // DC: the mean over bins -1, 0 and 1, bin -1 being bin 1's mirror.
                const auto power = k == 0 ? (powers[1] + powers[0] + powers[1]) / 3.0 : powers[(size_t) k];
                const auto& lambda = noise[(size_t) k];
                const auto lowest = std::pow (10.0, -2.5) / (1.0 + std::pow (10.0, -2.5));
                const auto prior = 0.86 * clean[(size_t) k] / lambda + 0.14 * std::max (0.0, power / lambda - 1.0);
                const auto first = prior / (1.0 + prior);
                const auto secondSnr = first * first * power / lambda;
                clean[(size_t) k] = first * first * power;
                gain[(size_t) k] = std::max ({ lowest, secondSnr / (1.0 + secondSnr), rangeGain });
                lowestGain = std::min (lowestGain, gain[(size_t) k]);
                highestGain = std::max (highestGain, gain[(size_t) k]);
            }

            for (size_t m = 0; m < taps.size(); ++m)
            {
                const auto offset = (double) m - (n - 1);
                auto response = gain[0] + gain[(size_t) n] * std::cos (pi * offset);

                for (int k = 1; k < n; ++k)
                    response += 2.0 * gain[(size_t) k] * std::cos (pi * k * offset / n);

                taps[m] = response / frame * (0.5 + 0.5 * std::cos (pi * offset / n));
            }
        }

        int n, frame, hop, bins;
        double rangeGain = 1.0;
        std::vector<double> taps, noise, clean, gain;
    };

    std::vector<float> delayed (const std::vector<float>& input, int delay, double gain = 1.0)
    {
        std::vector<float> result (input.size(), 0.0f);

        for (size_t t = (size_t) delay; t < input.size(); ++t)
            result[t] = (float) (gain * input[t - (size_t) delay]);

        return result;
    }

    double largestDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from = 0)
    {
        double worst = 0.0;

        for (auto t = from; t < a.size(); ++t)
            worst = std::max (worst, std::abs ((double) a[t] - b[t]));

        return worst;
    }

    std::unique_ptr<SpectralDenoiser> prepared (double sampleRate, int numChannels)
    {
        auto denoiser = std::make_unique<SpectralDenoiser>();
        denoiser->prepare (sampleRate, numChannels);
        return denoiser;
    }
}

TEST (EnhancedDenoiser, StaysWithinRoundingOfADoublePrecisionReference)
{
    NodeCurve curve;

    for (size_t i = 0; i < curve.size(); ++i)
        curve[i] = -30.0f - 2.0f * (float) i;

    constexpr float rangeDb = 18.0f;

    struct Case
    {
        double sampleRate;
        int numChannels;
        std::vector<int> blockSizes;
    };

    for (const auto& c : { Case { 48000.0, 2, { 256, 17, 1000 } }, Case { 8000.0, 1, { 5 } } })
    {
        SCOPED_TRACE (c.sampleRate);
        const auto length = (int) (c.sampleRate * 0.4);
        Signal signal;

        for (int channel = 0; channel < c.numChannels; ++channel)
        {
            // Noise near the curve, a quieter stretch, and a tone that comes in half way.
            auto channelSignal = noise (length, 0.03f, 40 + channel);

            for (auto t = (size_t) length / 4; t < (size_t) length / 2; ++t)
                channelSignal[t] *= 0.1f;

            auto tone = sine (length, 1234.5 + 400.0 * channel, c.sampleRate, 0.2);
            std::fill (tone.begin(), tone.begin() + length / 2, 0.0f);
            signal.push_back (sum (channelSignal, tone));
        }

        const auto input = signal;
        SpectralDenoiser denoiser;
        denoiser.prepare (c.sampleRate, c.numChannels);
        processInBlocks (denoiser, signal, c.blockSizes, true, curve, rangeDb, enhancedOptions());

        for (size_t channel = 0; channel < signal.size(); ++channel)
        {
            ReferenceEnhanced reference (c.sampleRate, denoiser.fftSize.load(), curve, rangeDb);
            const auto expected = reference.process (input[channel]);

            double worst = 0.0;

            for (size_t t = 0; t < expected.size(); ++t)
                worst = std::max (worst, std::abs (signal[channel][t] - expected[t]));

            EXPECT_LE (worst, 2.0e-6) << "channel " << channel;

            // The case moves gains over the whole span, from the range's floor to unity.
            EXPECT_NEAR (reference.lowestGain, std::pow (10.0, -rangeDb / 20.0), 1.0e-9);
            EXPECT_GT (reference.highestGain, 0.99);
        }
    }
}

TEST (EnhancedDenoiser, AToneFarAboveTheNoisePassesAtUnityGainDelayedByTheFrame)
{
    for (const auto sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        auto denoiserOwner = prepared (sampleRate, 1);
        auto& denoiser = *denoiserOwner;
        const auto delay = denoiser.fftSize.load();
        const auto length = (int) (sampleRate * 0.3);
        const auto input = sine (length, 1000.0, sampleRate, 0.5);
        Signal signal { input };
        processInBlocks (denoiser, signal, { 512 }, true, flatCurve (-60.0f), 40.0f, enhancedOptions());

        // 0.001 of 0.5 is -0.02 dB of gain error, or 0.12 degrees of phase at 1 kHz.
        EXPECT_LE (largestDifference (signal.front(), delayed (input, delay), (size_t) length / 3), 1.0e-3);
    }
}

TEST (EnhancedDenoiser, WhatLiesUnderTheNoiseEstimateIsLoweredByExactlyTheRange)
{
    // Every bin under its noise estimate: each gain is the range's floor, so the filter is
    // that gain on the delayed input.
    const auto input = sum (sine (24000, 777.0, 48000.0, 0.001), noise (24000, 0.0003f, 9));

    for (const auto rangeDb : { 0.0f, 12.0f, 40.0f })
    {
        SCOPED_TRACE (rangeDb);
        auto denoiserOwner = prepared (48000.0, 1);
        auto& denoiser = *denoiserOwner;
        Signal signal { input };
        processInBlocks (denoiser, signal, { 100, 37 }, true, flatCurve (-20.0f), rangeDb, enhancedOptions());

        const auto expected = delayed (input, 128, std::pow (10.0, -rangeDb / 20.0));
        EXPECT_LE (largestDifference (signal.front(), expected, 256), 1.0e-8);
    }
}

TEST (EnhancedDenoiser, FromFourAndAHalfKilohertzUpTheGainsTakeTheNoiseTwoDecibelsHigher)
{
    // A steady sine at a bin's centre reads 2 a^2 in its bin and a quarter of that in each
    // neighbour, whatever the bin; the gains depend only on power over noise, and the filter
    // treats every bin alike, so a sine at 6 kHz (bin 32) 2 dB louder than one at 3 kHz
    // (bin 16) over the same flat curve keeps exactly the same share of itself.
    constexpr float curveDb = -40.0f;
    const auto noisePower = std::pow (10.0, (curveDb - marginDb) / 10.0);
    const auto amplitude = std::sqrt (4.0 * noisePower / 2.0);   // 6 dB over the noise in its bin

    const auto keptShare = [&] (double frequency, double level) {
        auto denoiserOwner = prepared (48000.0, 1);
        const auto input = sine (24000, frequency, 48000.0, level);
        Signal signal { input };
        processInBlocks (*denoiserOwner, signal, { 480 }, true, flatCurve (curveDb), 40.0f, enhancedOptions());
        return rms (signal.front(), 12000) / rms (input, 12000);
    };

    const auto low = keptShare (3000.0, amplitude);
    const auto highLouder = keptShare (6000.0, amplitude * std::pow (10.0, 2.0 / 20.0));
    const auto high = keptShare (6000.0, amplitude);

    // Between the floor and unity, where the noise estimate decides the gain.
    EXPECT_GT (low, 0.2);
    EXPECT_LT (low, 0.9);
    EXPECT_NEAR (highLouder, low, 1.0e-3 * low);
    EXPECT_LT (high, 0.9 * low);
}

TEST (EnhancedDenoiser, ASteadyOffsetKeepsTheShareTheGainsOfItsTwoBinsGiveWithDcJudgedByItsNeighbours)
{
    // A constant a fills a Hann frame of 2N as a N in bin 0 and -a N / 2 in bin 1, nothing
    // above: powers 8 a^2 and 2 a^2 on the displayed scale. Held steady, each bin's gain
    // settles where the decision-directed a-priori SNR repeats itself, and the tapered filter
    // passes DC at (g0 + g1) / 2, the taper's transform being 1/4, 1/2, 1/4 over bins.
    constexpr float curveDb = -40.0f;
    constexpr double rangeDb = 40.0;
    const auto noisePower = std::pow (10.0, (curveDb - marginDb) / 10.0);
    const auto offset = std::sqrt (0.75 * noisePower);

    const auto settledGain = [] (double snr) {
        auto prior = 0.0, first = 0.0;

        for (int i = 0; i < 10000; ++i)
        {
            prior = 0.86 * first * first * snr + 0.14 * std::max (0.0, snr - 1.0);
            first = prior / (1.0 + prior);
        }

        const auto second = first * first * snr;
        return std::max ({ second / (1.0 + second), std::pow (10.0, -2.5) / (1.0 + std::pow (10.0, -2.5)), std::pow (10.0, -rangeDb / 20.0) });
    };

    const auto power0 = 8.0 * offset * offset, power1 = 2.0 * offset * offset;
    const auto gain1 = settledGain (power1 / noisePower);
    const auto expected = 0.5 * (settledGain ((power0 + 2.0 * power1) / 3.0 / noisePower) + gain1);
    const auto ownPowerOnly = 0.5 * (settledGain (power0 / noisePower) + gain1);

    auto denoiserOwner = prepared (48000.0, 1);
    Signal signal { std::vector<float> (24000, (float) offset) };
    processInBlocks (*denoiserOwner, signal, { 256 }, true, flatCurve (curveDb), (float) rangeDb, enhancedOptions());

    ASSERT_GT (std::abs (ownPowerOnly - expected), 0.05);
    EXPECT_NEAR (signal.front().back() / offset, expected, 2.0e-4);
}

TEST (EnhancedDenoiser, SilenceAndSamplesThatAreNotAudioComeOutSilent)
{
    std::vector<float> input (9600, 0.0f);
    input[1000] = std::numeric_limits<float>::quiet_NaN();
    input[2000] = std::numeric_limits<float>::infinity();

    for (const auto trackNoise : { false, true })
    {
        auto denoiserOwner = prepared (48000.0, 1);
        auto& denoiser = *denoiserOwner;
        Signal signal { input };
        processInBlocks (denoiser, signal, { 64 }, true, flatCurve (-60.0f), 30.0f, enhancedOptions (trackNoise));

        EXPECT_EQ (largestDifference (signal.front(), std::vector<float> (input.size(), 0.0f)), 0.0) << trackNoise;
    }
}

TEST (EnhancedDenoiser, SwitchingModesEitherWayMidStreamKeepsTheDelayedInputWhole)
{
    // With nothing attenuated each engine gives the delayed input, so any fault in how the
    // switch blends them, or any shift of delay, shows as a difference.
    const auto input = sum (noise (48000, 0.3f, 5), sine (48000, 440.0, 48000.0, 0.3));
    auto denoiserOwner = prepared (48000.0, 2);
    auto& denoiser = *denoiserOwner;
    Signal signal { input, input };
    const auto curve = flatCurve (-40.0f);
    std::vector<float*> pointers { signal[0].data(), signal[1].data() };

    const std::vector<int> blockSizes { 480, 7, 64, 200, 33, 1000, 50, 128 };
    auto enhanced = false;
    size_t pattern = 0;

    for (int start = 0; start < (int) input.size();)
    {
        const auto length = std::min (blockSizes[pattern++ % blockSizes.size()], (int) input.size() - start);
        juce::AudioBuffer<float> block (pointers.data(), 2, start, length);
        auto options = enhancedOptions();
        options.mode = enhanced ? DenoiserMode::enhanced : DenoiserMode::classic;
        denoiser.process (block, true, curve.data(), 0.0f, nullptr, options);
        enhanced = ! enhanced;
        start += length;
    }

    for (const auto& channel : signal)
        EXPECT_LE (largestDifference (channel, delayed (input, 128)), 2.0e-6);
}

TEST (EnhancedDenoiser, LearnsTheSameCurveAsTheClassicMode)
{
    const auto input = noise (48000, 0.02f, 77);
    std::vector<NoiseProfile::NodeLevels> learned;

    for (const auto mode : { DenoiserMode::classic, DenoiserMode::enhanced })
    {
        auto denoiserOwner = prepared (48000.0, 1);
        auto& denoiser = *denoiserOwner;
        NoiseCapture capture (SpectralDenoiser::maxCaptureBins);
        ASSERT_TRUE (capture.start (0.0));

        auto options = enhancedOptions();
        options.mode = mode;
        Signal signal { input };
        juce::AudioBuffer<float> block (std::array<float*, 1> { signal[0].data() }.data(), 1, (int) input.size());
        denoiser.process (block, true, flatCurve (-80.0f).data(), 0.0f, &capture, options);
        capture.stop();

        NoiseCapture::Spectrum spectrum;
        ASSERT_TRUE (capture.take (spectrum));
        NoiseProfile profile;
        profile.add (spectrum);
        learned.push_back (profile.nodeLevelsDb());
    }

    for (size_t node = 0; node < learned[0].size(); ++node)
        EXPECT_NEAR (learned[1][node], learned[0][node], 0.5) << "node " << node + 1;
}

TEST (EnhancedDenoiser, TrackingFollowsANoiseThatStepsFromTheCurvesLevel)
{
    // Uniform noise of amplitude a has the power a^2 / 3, which a Hann frame of N spreads as
    // 6 a^2 / (3 N) per bin on the displayed scale.
    constexpr float amplitude = 0.01f;
    const auto noiseDb = 10.0 * std::log10 (6.0 * amplitude * amplitude / 3.0 / 128.0);
    const auto curve = flatCurve ((float) noiseDb + marginDb);

    const auto meanPublishedNoise = [] (const SpectralDenoiser& denoiser) {
        // Bins 3 to 60: away from DC, the window's skirts and the top.
        double total = 0.0;

        for (int k = 3; k <= 60; ++k)
            total += denoiser.noiseDb[(size_t) k].load();

        return total / 58.0;
    };

    for (const auto stepDb : { 10.0f, -10.0f })
    {
        SCOPED_TRACE (stepDb);
        auto denoiserOwner = prepared (48000.0, 1);
        auto& denoiser = *denoiserOwner;
        Signal steady { noise (48000, amplitude, 3) };
        processInBlocks (denoiser, steady, { 512 }, true, curve, 30.0f, enhancedOptions (true));

        ASSERT_TRUE (denoiser.noiseTracked.load());
        EXPECT_NEAR (meanPublishedNoise (denoiser), noiseDb, 1.5);

        Signal stepped { noise (48000 * 3, amplitude * std::pow (10.0f, stepDb / 20.0f), 4) };
        processInBlocks (denoiser, stepped, { 512 }, true, curve, 30.0f, enhancedOptions (true));
        EXPECT_NEAR (meanPublishedNoise (denoiser), noiseDb + stepDb, 1.5);

        // Tracking off: the estimate is the curve's again, and no longer shown.
        processInBlocks (denoiser, stepped, { 512 }, true, curve, 30.0f, enhancedOptions (false));
        EXPECT_FALSE (denoiser.noiseTracked.load());
    }
}

TEST (EnhancedDenoiser, TheProcessorReportsTheSameLatencyInBothModesAndDelaysByIt)
{
    for (const auto sampleRate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (sampleRate);
        QuellorAudioProcessor processor;
        ProcessorRunner::setPlain (processor, "ratio", 1.0f);
        ProcessorRunner::setPlain (processor, "denoiseMode", 1.0f);
        ProcessorRunner::prepare (processor, 2, sampleRate);
        const auto latency = processor.getLatencySamples();
        EXPECT_EQ (latency, sampleRate > 50000.0 ? 256 : 128);

        // A click far above the curve's noise comes out whole, exactly one latency later.
        auto input = Signals::constant (2, 8192, 0.0);
        input[0][4000] = input[1][4000] = 0.5f;
        const auto output = ProcessorRunner::process (processor, input, 256);
        const auto peak = std::max_element (output[0].begin(), output[0].end(),
                                            [] (double a, double b) { return std::abs (a) < std::abs (b); });
        EXPECT_EQ (peak - output[0].begin(), 4000 + latency);

        ProcessorRunner::setPlain (processor, "denoiseMode", 0.0f);
        ProcessorRunner::process (processor, input, 256);
        EXPECT_EQ (processor.getLatencySamples(), latency);
    }
}
