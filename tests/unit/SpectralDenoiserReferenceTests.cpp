#include <gtest/gtest.h>

#include "SpectralDenoiserTestSignals.h"

#include <complex>

using namespace DenoiserTestSignals;

namespace
{
    /** The denoiser's frame algorithm for one channel, written out plainly in
        double precision: a direct DFT, the whole input history kept, and each
        frame's resynthesis added to the output one frame later.
    */
    class ReferenceDenoiser
    {
    public:
        // The frame size must be divisible by 4; 1024, for example, gives a hop of 256 and 513
        // bins. Levels start from silence and gains fully open.
        ReferenceDenoiser (double rate, int frameSize)
            : sampleRate (rate), size (frameSize), hop (frameSize / 4), bins (frameSize / 2 + 1),
              window ((size_t) size), twiddle ((size_t) size), smoothed ((size_t) bins, 0.0), gain ((size_t) bins, 1.0),
              levelDb ((size_t) bins, -80.0), gainDb ((size_t) bins, 0.0)
        {
            const auto pi = juce::MathConstants<double>::pi;

            for (int i = 0; i < size; ++i)
            {
                // Dividing by size and not by size - 1 makes the window periodic, so copies
                // shifted by a quarter frame add up to a constant.
                window[(size_t) i] = 0.5 - 0.5 * std::cos (2.0 * pi * i / size);
                twiddle[(size_t) i] = std::polar (1.0, 2.0 * pi * i / size);
            }

            std::vector<double> overlap ((size_t) size, 0.0);

            // Adds the four shifted windows with wrap-around, as they overlap in a running stream.
            // Each position sums to 2, so the mean is 2 and overlapGain becomes 0.5.
            for (int offset = 0; offset < size; offset += hop)
                for (int i = 0; i < size; ++i)
                    overlap[(size_t) ((offset + i) % size)] += window[(size_t) i];

            double mean = 0.0;

            for (auto value : overlap)
                mean += value / size;

            overlapGain = 1.0 / mean;

            // The smoothing advances once per frame, so the time constants of 12, 5 and 120 ms are
            // converted at the frame rate. With a hop of 256 at 48 kHz that is 187.5 frames per
            // second and a level coefficient of exp (-1 / 2.25), about 0.64.
            const auto framesPerSecond = sampleRate / hop;
            levelCoefficient = std::exp (-1.0 / (framesPerSecond * 0.012));
            attackCoefficient = std::exp (-1.0 / (framesPerSecond * 0.005));
            releaseCoefficient = std::exp (-1.0 / (framesPerSecond * 0.120));
        }

        std::vector<double> process (const std::vector<float>& input, bool enabled, const NodeCurve& curve, double rangeDb)
        {
            // A frame ending at the last input sample still writes size samples beyond it. The
            // extra room takes them, and the resize below cuts them off.
            std::vector<double> output (input.size() + (size_t) size, 0.0);

            for (size_t t = 0; t < input.size(); ++t)
                if ((t + 1) % (size_t) hop == 0)
                    runFrame (input, t, output, enabled, curve, rangeDb);

            output.resize (input.size());
            return output;
        }

    private:
        // The frame ends with sample `last`; its resynthesis of sample s lands at s + size.
        void runFrame (const std::vector<float>& input, size_t last, std::vector<double>& output,
                       bool enabled, const NodeCurve& curve, double rangeDb)
        {
            std::vector<double> frame ((size_t) size, 0.0);

            for (int i = 0; i < size; ++i)
            {
                const auto t = (long) last - size + 1 + i;

                if (t >= 0)
                    frame[(size_t) i] = input[(size_t) t] * window[(size_t) i];
            }

            std::vector<std::complex<double>> spectrum ((size_t) bins);

            for (int k = 0; k < bins; ++k)
            {
                for (int i = 0; i < size; ++i)
                    spectrum[(size_t) k] += frame[(size_t) i] * std::conj (turn (k * i));

                auto& level = smoothed[(size_t) k];
                level = (1.0 - levelCoefficient) * std::abs (spectrum[(size_t) k]) * 4.0 / size + levelCoefficient * level;
                levelDb[(size_t) k] = 20.0 * std::log10 (std::max (1.0e-8, level));

                const auto thresholdDb = thresholdAt (k, curve);
                const auto targetDb = enabled && thresholdDb > levelDb[(size_t) k]
                                        ? std::max (levelDb[(size_t) k] - thresholdDb, -rangeDb)
                                        : 0.0;
                rangeReached = rangeReached || levelDb[(size_t) k] - thresholdDb < -rangeDb;
                const auto target = std::pow (10.0, targetDb / 20.0);

                auto& g = gain[(size_t) k];
                const auto coefficient = target > g ? attackCoefficient : releaseCoefficient;
                g = (1.0 - coefficient) * target + coefficient * g;
                gainDb[(size_t) k] = 20.0 * std::log10 (std::max (1.0e-8, g));
                lowestGainDb = std::min (lowestGainDb, gainDb[(size_t) k]);

                spectrum[(size_t) k] *= g;
            }

            // The inverse DFT of the conjugate-symmetric spectrum, divided by N.
            for (int i = 0; i < size; ++i)
            {
                auto sample = spectrum[0].real() + spectrum[(size_t) bins - 1].real() * (i % 2 == 0 ? 1.0 : -1.0);

                for (int k = 1; k < bins - 1; ++k)
                    sample += 2.0 * (spectrum[(size_t) k] * turn (k * i)).real();

                output[last + 1 + (size_t) i] += sample / size * overlapGain;
            }
        }

        // e^(2 pi i m / N)
        std::complex<double> turn (int m) const
        {
            // The factor repeats every size steps, so the product of bin and sample index can be
            // reduced to the table. It must not be negative.
            return twiddle[(size_t) (m % size)];
        }

        double thresholdAt (int bin, const NodeCurve& curve) const
        {
            return curveLevelDb (std::max (1.0, sampleRate * bin / size), curve);
        }

        double sampleRate;
        // These must stay declared before the vectors, whose sizes are computed from them during
        // construction.
        int size, hop, bins;
        std::vector<double> window;
        std::vector<std::complex<double>> twiddle;
        std::vector<double> smoothed, gain;
        double overlapGain = 1.0, levelCoefficient = 0.0, attackCoefficient = 0.0, releaseCoefficient = 0.0;

    public:
        std::vector<double> levelDb, gainDb;   // the last frame's, as published
        double lowestGainDb = 0.0;
        bool rangeReached = false;
    };

    // A curve with a slope, a dip and a peak, so that bins sit both above and
    // below it and under it by more than the range.
    NodeCurve testCurve()
    {
        NodeCurve curve;

        for (size_t i = 0; i < curve.size(); ++i)
            curve[i] = -35.0f - 2.0f * (float) i;

        // The slope alone would give -47 dB at this node and -57 dB at node 11.
        curve[6] = -70.0f;
        curve[11] = -20.0f;
        return curve;
    }

    // Noise that drops by 40 dB for half a second (so gains close and open
    // again), under a tone that switches on half way.
    std::vector<float> testSignal (int numSamples, double sampleRate, int channel)
    {
        auto signal = noise (numSamples, 0.2f, 300 + channel);
        const auto quietFrom = (size_t) (0.2 * sampleRate);
        const auto quietTo = (size_t) (0.7 * sampleRate);

        for (auto t = quietFrom; t < quietTo; ++t)
            signal[t] *= 0.01f;

        auto tone = sine (numSamples, 1234.5 + 500.0 * channel, sampleRate, 0.25);
        // In the 0.9 s signals used below the tone starts at 0.45 s, inside the quiet stretch, so
        // its bins have to open from a closed state.
        std::fill (tone.begin(), tone.begin() + numSamples / 2, 0.0f);
        return sum (signal, tone);
    }

    struct PinCase
    {
        double sampleRate;
        int numChannels;
        std::vector<int> blockSizes;
    };
}

// Guards the output against changes made for speed: the float engine must
// stay within rounding of the same algorithm done in double precision.
TEST (SpectralDenoiserReference, OutputAndFeedStayWithinRoundingOfADoublePrecisionReference)
{
    constexpr double outputTolerance = 1.0e-6;
    constexpr double feedToleranceDb = 2.0e-4;

    const auto curve = testCurve();
    constexpr float rangeDb = 18.0f;

    for (const auto& c : { PinCase { 48000.0, 2, { 256, 17, 1000 } },
                           PinCase { 8000.0, 1, { 5 } },
                           PinCase { 96000.0, 1, { 4096 } } })
    {
        SCOPED_TRACE (c.sampleRate);

        const auto length = (int) (c.sampleRate * 0.9);
        Signal signal;

        for (int channel = 0; channel < c.numChannels; ++channel)
            signal.push_back (testSignal (length, c.sampleRate, channel));

        // The denoiser overwrites signal with its output, so the model needs this copy.
        const auto input = signal;

        SpectralDenoiser denoiser;
        denoiser.prepare (c.sampleRate, c.numChannels);
        processInBlocks (denoiser, signal, c.blockSizes, true, curve, rangeDb);

        for (size_t channel = 0; channel < signal.size(); ++channel)
        {
            ReferenceDenoiser reference (c.sampleRate, denoiser.fftSize.load());
            const auto expected = reference.process (input[channel], true, curve, rangeDb);

            double worst = 0.0;

            for (size_t t = 0; t < expected.size(); ++t)
                worst = std::max (worst, std::abs (signal[channel][t] - expected[t]));

            EXPECT_LE (worst, outputTolerance) << "channel " << channel;

            // The case closes bins deeply, some as far as the range allows.
            EXPECT_LT (reference.lowestGainDb, -10.0);
            EXPECT_TRUE (reference.rangeReached);

            // The published levels and gains are compared with the first channel's model only;
            // with two channels the second carries a different noise and tone.
            if (channel == 0)
            {
                for (size_t k = 0; k < reference.levelDb.size(); ++k)
                {
                    EXPECT_NEAR (denoiser.spectrumDb[k].load(), reference.levelDb[k], feedToleranceDb) << "bin " << k;
                    EXPECT_NEAR (denoiser.gainDb[k].load(), reference.gainDb[k], feedToleranceDb) << "bin " << k;
                }
            }
        }
    }
}
