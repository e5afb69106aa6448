/*
 * Stresses the published feed by reading it on one thread while another prepares and processes at
 * changing rates. The reader loops until done is set and tallies what it finds in plain variables.
 * The main thread looks at them only after join, which orders the two threads' accesses, and makes
 * the assertions there.
 */
#include <gtest/gtest.h>

#include "SpectralDenoiserTestSignals.h"

#include <thread>

using namespace DenoiserTestSignals;

// The editor's timer reads the feed on the message thread while a host may
// re-prepare on another one. Run under ThreadSanitizer and AddressSanitizer,
// this shows that no read races with a write or lands outside the arrays.
TEST (SpectralDenoiserThreads, TheFeedCanBeReadWhileTheHostPreparesAtChangingRates)
{
    constexpr auto relaxed = std::memory_order_relaxed;
    constexpr int numRounds = 20;
    constexpr int blockSize = 512;

    SpectralDenoiser denoiser;
    std::atomic<bool> done { false };

    int largestCount = 0;
    int badFrameSizes = 0;
    int badValues = 0;
    long reads = 0;

    std::thread editor ([&]
    {
        while (! done.load())
        {
            // Relaxed loads give no common snapshot: rate, size and count may come from different
            // prepares. The checks below therefore have to hold for any mix of them.
            const auto rate = denoiser.sampleRate.load (relaxed);
            const auto size = denoiser.fftSize.load (relaxed);
            const auto count = denoiser.numPublishedBins.load (relaxed);

            if (size < 4 || size > SpectralDenoiser::maxFftSize || ! juce::isPowerOfTwo (size))
                ++badFrameSizes;

            largestCount = std::max (largestCount, count);

            for (int k = 0; k < count; ++k)
            {
                const auto binHz = rate * k / size;
                const auto levelDb = denoiser.spectrumDb[(size_t) k].load (relaxed);
                const auto gainDb = denoiser.gainDb[(size_t) k].load (relaxed);

                // The level and gain ranges are negated as a whole so that a NaN, for which each
                // comparison is false, counts as bad.
                if (binHz < 0.0 || ! (levelDb >= -160.5f && levelDb < 20.0f) || ! (gainDb >= -80.5f && gainDb < 0.01f))
                    ++badValues;
            }

            ++reads;
        }
    });

    const auto curve = flatCurve (-30.0f);

    for (int round = 0; round < numRounds; ++round)
    {
        // The frame length jumps up and down between 4 and 2048, so the bin count both grows and
        // shrinks under the reader.
        for (auto rate : { 44100.0, 96000.0, 8000.0, 192000.0, 48000.0, 768000.0, 1000.0, 2000000.0 })
        {
            const auto numChannels = 1 + round % 2;
            denoiser.prepare (rate, numChannels);

            Signal block;

            for (int channel = 0; channel < numChannels; ++channel)
                block.push_back (noise (4 * blockSize, 0.5f, round));

            processInBlocks (denoiser, block, { blockSize }, true, curve, 40.0f);
        }
    }

    done = true;
    editor.join();

    // Without one complete pass of the reader the tallies below would be zero and prove nothing.
    EXPECT_GT (reads, 0);
    EXPECT_LE (largestCount, (int) denoiser.spectrumDb.size());
    EXPECT_EQ (badFrameSizes, 0);
    EXPECT_EQ (badValues, 0);
}
