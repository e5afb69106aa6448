/*
 * Keeps a running mean of captured noise power per bin and reduces it to one dB level for each
 * node frequency. add merges captures measured with the same frame and otherwise starts afresh, so
 * the stored bins always share one rate and size. nodeLevelsDb relies on that to turn node bands
 * into bin ranges.
 */
#include "dsp/NoiseProfile.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The displayed spectrum's floor (-160 dB) as a power.
    constexpr double powerFloor = 1.0e-16;

    double levelDb (double power) noexcept
    {
        return 10.0 * std::log10 (std::max (powerFloor, power));
    }

    /** The band of node i on a log-frequency axis: half-way to each neighbour, and as far
        beyond the end nodes as their one neighbour lies inside. */
    std::pair<double, double> nodeBand (size_t i) noexcept
    {
        // Needs at least two nodes with frequencies above 0. The upper edge of one band equals the
        // lower edge of the next, so bands meet without overlapping. For an end node at 100 Hz
        // whose neighbour is 200 Hz, the mirrored neighbour is 50 Hz and the band 70.7 to 141.4
        // Hz.
        const auto last = nodeFrequencies.size() - 1;
        const auto f = static_cast<double> (nodeFrequencies[i]);
        const auto below = i > 0 ? static_cast<double> (nodeFrequencies[i - 1])
                                 : f * f / static_cast<double> (nodeFrequencies[1]);
        const auto above = i < last ? static_cast<double> (nodeFrequencies[i + 1])
                                    : f * f / static_cast<double> (nodeFrequencies[last - 1]);
        return { std::sqrt (below * f), std::sqrt (f * above) };
    }
}

void NoiseProfile::add (const NoiseCapture::Spectrum& capture)
{
    if (capture.frames <= 0 || capture.meanPower.empty())
        return;

    const auto sameFrame = frames > 0 && juce::exactlyEqual (capture.sampleRate, sampleRate)
                        && capture.fftSize == fftSize && capture.meanPower.size() == meanPower.size();

    if (! sameFrame)
    {
        sampleRate = capture.sampleRate;
        fftSize = capture.fftSize;
        frames = capture.frames;
        meanPower = capture.meanPower;
        return;
    }

    // Weights by frame count, so the order of captures does not matter beyond rounding: 300 stored
    // frames and 100 new ones weigh 0.75 and 0.25.
    const auto total = static_cast<double> (frames + capture.frames);
    const auto oldWeight = static_cast<double> (frames) / total;
    const auto newWeight = static_cast<double> (capture.frames) / total;

    for (size_t k = 0; k < meanPower.size(); ++k)
        meanPower[k] = oldWeight * meanPower[k] + newWeight * capture.meanPower[k];

    frames += capture.frames;
}

void NoiseProfile::reset()
{
    sampleRate = 0.0;
    fftSize = 0;
    frames = 0;
    meanPower.clear();
}

NoiseProfile::NodeLevels NoiseProfile::nodeLevelsDb() const
{
    NodeLevels levels {};

    // All zeros here would read as 0 dB, so a caller has to check isEmpty to tell the two apart.
    if (isEmpty())
        return levels;

    const auto binHz = sampleRate / static_cast<double> (fftSize);
    const auto lastBin = static_cast<int> (meanPower.size()) - 1;

    for (size_t i = 0; i < levels.size(); ++i)
    {
        const auto [low, high] = nodeBand (i);
        // Rounding both edges up makes the range half-open, so no bin counts for two nodes. With
        // 23.4375 Hz bins, 70.7 to 141.4 Hz gives bins 4, 5 and 6.
        const auto firstBin = std::max (0, static_cast<int> (std::ceil (low / binHz)));
        const auto endBin = std::min (lastBin + 1, static_cast<int> (std::ceil (high / binHz)));

        if (firstBin < endBin)
        {
            auto sum = 0.0;

            for (int k = firstBin; k < endBin; ++k)
                sum += levelDb (meanPower[static_cast<size_t> (k)]);

            levels[i] = static_cast<float> (sum / (endBin - firstBin));
            continue;
        }

        // Reached when a band holds no bin, as with closely spaced low nodes or one past the last
        // bin. At 23.4375 Hz per bin, 20 Hz lies at 0.853 and blends bins 0 and 1; a node past the
        // end takes the last bin's level.
        const auto position = std::min (static_cast<double> (nodeFrequencies[i]) / binHz, static_cast<double> (lastBin));
        const auto below = std::min (static_cast<int> (position), lastBin);
        const auto above = std::min (below + 1, lastBin);
        const auto fraction = position - below;
        levels[i] = static_cast<float> ((1.0 - fraction) * levelDb (meanPower[static_cast<size_t> (below)])
                                        + fraction * levelDb (meanPower[static_cast<size_t> (above)]));
    }

    return levels;
}
