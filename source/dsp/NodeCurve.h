#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

/** Frequencies in Hz of the threshold curve's nodes, node 1 (the lowest) first.
    They are 100 * 10^(2i/15) rounded to one decimal; the editor places its
    curve nodes with the same table.
*/
inline constexpr std::array<float, 16> nodeFrequencies { 100.0f, 135.9f, 184.7f, 251.2f,
                                                         341.5f, 464.2f, 631.0f, 857.8f,
                                                         1166.0f, 1584.9f, 2154.4f, 2928.6f,
                                                         3981.1f, 5409.9f, 7353.2f, 10000.0f };

/** Where a frequency lies on the node curve: the two nodes around it and the weight of the
    upper one, linear in log-frequency. Below node 1 and above node 16 the curve is flat.
*/
struct NodeSpan
{
    int low = 0;
    int high = 0;
    float fraction = 0.0f;

    /** The curve's level here, in dB, for the given node levels (node 1 first). */
    float levelDb (const float* nodeDb) const noexcept
    {
        return low == high ? nodeDb[low] : nodeDb[low] + (nodeDb[high] - nodeDb[low]) * fraction;
    }
};

/** An exact node frequency takes fraction 1 towards that node from the interval below it. */
inline NodeSpan nodeSpanFor (float frequency) noexcept
{
    constexpr auto lastNode = static_cast<int> (nodeFrequencies.size()) - 1;

    if (frequency <= nodeFrequencies.front())
        return {};

    if (frequency >= nodeFrequencies.back())
        return { lastNode, lastNode, 0.0f };

    for (int i = 0; i < lastNode; ++i)
    {
        const auto lowHz = nodeFrequencies[(size_t) i];
        const auto highHz = nodeFrequencies[(size_t) i + 1];

        if (frequency >= lowHz && frequency <= highHz)
        {
            const auto fraction = (std::log (frequency) - std::log (lowHz)) / (std::log (highHz) - std::log (lowHz));
            return { i, i + 1, juce::jlimit (0.0f, 1.0f, fraction) };
        }
    }

    return { 0, lastNode, 0.0f };
}
