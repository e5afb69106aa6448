/*
 * Keeps the latest input in a ring whose length is the delay, with a write position shared by all
 * channels and carried from block to block.
 */
#include "processor/BypassDelay.h"

#include "dsp/LevelMaths.h"

void BypassDelay::prepare (int numChannels, int delaySamples)
{
    ring.setSize (numChannels, delaySamples);
    ring.clear();
    writePos = 0;
}

void BypassDelay::listen (const juce::AudioBuffer<float>& buffer) noexcept
{
    run<false> (buffer, nullptr);
}

void BypassDelay::delay (juce::AudioBuffer<float>& buffer) noexcept
{
    run<true> (buffer, &buffer);
}

template <bool replace>
void BypassDelay::run (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>* output) noexcept
{
    const auto length = ring.getNumSamples();
    const auto numChannels = std::min (ring.getNumChannels(), input.getNumChannels());
    const auto numSamples = input.getNumSamples();

    // With no delay the block is already its own output, and the modulo below needs a length above
    // zero.
    if (length == 0 || numChannels == 0)
        return;

    for (int c = 0; c < numChannels; ++c)
    {
        auto* slots = ring.getWritePointer (c);
        const auto* in = input.getReadPointer (c);
        auto* out = replace ? output->getWritePointer (c) : nullptr;
        auto pos = writePos;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = LevelMaths::audibleOrSilent (in[i]);

            // This slot was written a full ring ago. It is read before x replaces it, and x was
            // read first because input and output may be the same memory.
            if constexpr (replace)
                out[i] = slots[pos];

            slots[pos] = x;

            if (++pos == length)
                pos = 0;
        }
    }

    writePos = (writePos + numSamples) % length;
}
