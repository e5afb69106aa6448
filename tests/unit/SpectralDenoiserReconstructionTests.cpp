#include <gtest/gtest.h>

#include "SpectralDenoiserTestSignals.h"

#include <sstream>

using namespace DenoiserTestSignals;

namespace
{
    enum class Mode
    {
        disabled,
        everythingAboveTheCurve   // enabled, all nodes at -80 dB, full range
    };

    enum class Source
    {
        noise,
        sines
    };

    struct ReconstructionCase
    {
        double sampleRate;
        Mode mode;
        Source source;
        int numChannels;
        std::vector<int> blockSizes;
    };

    std::string describe (const ReconstructionCase& c)
    {
        std::ostringstream text;
        text << c.sampleRate << " Hz, " << (c.mode == Mode::disabled ? "disabled" : "all nodes at -80 dB")
             << ", " << (c.source == Source::noise ? "noise" : "sines") << ", " << c.numChannels << " channel(s), blocks";

        for (auto size : c.blockSizes)
            text << ' ' << size;

        return text.str();
    }

    // Every bin of these lies far above -80 dB once the level smoothing has
    // risen. The sines sit off the bin centres, and their faint bed of noise
    // keeps the bins between them above the curve too.
    std::vector<float> makeSource (Source source, int numSamples, double sampleRate, int channel)
    {
        if (source == Source::noise)
            return noise (numSamples, 0.5f, 100 + channel);

        return sum (sum (sine (numSamples, 997.0, sampleRate, 0.4, channel),
                         sine (numSamples, 0.31 * sampleRate, sampleRate, 0.3, 2.0 * channel)),
                    noise (numSamples, 0.01f, 200 + channel));
    }

    std::vector<int> randomBlockSizes (std::int64_t seed)
    {
        juce::Random random (seed);
        std::vector<int> sizes (50);

        for (auto& size : sizes)
            size = random.nextInt ({ 1, 700 });

        return sizes;
    }

    std::vector<ReconstructionCase> allCases()
    {
        std::vector<ReconstructionCase> cases;
        const std::vector<std::vector<int>> blockPatterns { { 1 }, { 31 }, { 32 }, { 512 }, randomBlockSizes (1) };

        for (auto mode : { Mode::disabled, Mode::everythingAboveTheCurve })
            for (auto source : { Source::noise, Source::sines })
                for (auto numChannels : { 1, 2 })
                    for (const auto& blocks : blockPatterns)
                        cases.push_back ({ 48000.0, mode, source, numChannels, blocks });

        for (auto rate : { 8000.0, 44100.0, 96000.0, 192000.0 })
            cases.push_back ({ rate, Mode::everythingAboveTheCurve, Source::noise, 2, randomBlockSizes (2) });

        return cases;
    }
}

// The analysis window, the overlap-add gain and the transforms reproduce the
// input exactly one frame later when no bin is attenuated.
TEST (SpectralDenoiserReconstruction, WithNoBinAttenuatedTheOutputIsTheInputOneFrameLater)
{
    // Float rounding of the transforms, for signals that peak below 1.
    constexpr float tolerance = 1.0e-6f;

    for (const auto& c : allCases())
    {
        SCOPED_TRACE (describe (c));

        SpectralDenoiser denoiser;
        denoiser.prepare (c.sampleRate, c.numChannels);
        const auto delay = (size_t) denoiser.fftSize.load();

        const auto length = (int) (c.sampleRate * 0.3);
        Signal input;

        for (int channel = 0; channel < c.numChannels; ++channel)
            input.push_back (makeSource (c.source, length, c.sampleRate, channel));

        auto output = input;
        const auto enabled = c.mode == Mode::everythingAboveTheCurve;
        processInBlocks (denoiser, output, c.blockSizes, enabled, flatCurve (-80.0f), 80.0f);

        // The bin levels rise from silence after prepare, so for a few frames
        // the curve still lies above them; the gains reopen within 5 ms of
        // the levels having risen past it.
        const auto settled = enabled ? (size_t) (c.sampleRate * 0.1) : 0;

        for (size_t channel = 0; channel < input.size(); ++channel)
        {
            float worst = 0.0f;
            size_t worstAt = 0;

            for (auto t = settled; t < output[channel].size(); ++t)
            {
                const auto expected = t < delay ? 0.0f : input[channel][t - delay];
                const auto error = std::abs (output[channel][t] - expected);

                if (error > worst)
                {
                    worst = error;
                    worstAt = t;
                }
            }

            EXPECT_LE (worst, tolerance) << "channel " << channel << ", sample " << worstAt;
        }
    }
}
