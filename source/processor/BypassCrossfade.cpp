/*
 * Ramps one weight between the processed and the delayed signal, keeping it from block to block so
 * that a fade can span several.
 */
#include "processor/BypassCrossfade.h"

void BypassCrossfade::prepare (double sampleRate) noexcept
{
    // At 48000 Hz the step is 1/240 a sample. The floor of 1 keeps it from exceeding 1 or dividing
    // by zero.
    step = 1.0f / juce::jmax (1.0f, static_cast<float> (sampleRate) * fadeMs / 1000.0f);
}

void BypassCrossfade::mix (const juce::AudioBuffer<float>& processed, juce::AudioBuffer<float>& bypassedInOut,
                           bool bypassed) noexcept
{
    const auto target = bypassed ? 1.0f : 0.0f;

    if (juce::exactlyEqual (position, 1.0f) && bypassed)
        return;

    const auto numChannels = juce::jmin (processed.getNumChannels(), bypassedInOut.getNumChannels());
    const auto numSamples = bypassedInOut.getNumSamples();
    auto* const* out = bypassedInOut.getArrayOfWritePointers();
    const auto* const* in = processed.getArrayOfReadPointers();
    const auto start = position;

    for (int c = 0; c < numChannels; ++c)
    {
        // Each channel restarts from the same weight, so the channels fade together.
        auto p = start;

        for (int i = 0; i < numSamples; ++i)
        {
            p = bypassed ? juce::jmin (target, p + step) : juce::jmax (target, p - step);
            out[c][i] = out[c][i] * p + in[c][i] * (1.0f - p);
        }

        position = p;
    }
}
