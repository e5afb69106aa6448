#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Moves the output between the processed and the bypassed signal over a few
    milliseconds, so that switching bypass never cuts the waveform.

    The two signals are the same audio (the bypassed one is the input delayed by
    the latency), so a linear, equal-gain fade keeps their common part at its level.
    Settled at either end, the output is exactly one of the two.
*/
class BypassCrossfade
{
public:
    static constexpr float fadeMs = 5.0f;

    void prepare (double sampleRate) noexcept;

    /** True while the output is the processed signal alone, with no switch under way. */
    bool isProcessed() const noexcept { return position <= 0.0f; }

    /** Writes into bypassedInOut the processed signal, the bypassed one already in it, or a
        fade between them that moves towards the bypassed end if bypassed, else the other.
        Both buffers have the same length; channels past the processed ones stay bypassed.
    */
    void mix (const juce::AudioBuffer<float>& processed, juce::AudioBuffer<float>& bypassedInOut, bool bypassed) noexcept;

private:
    float position = 0.0f;   // 0: processed, 1: bypassed
    float step = 1.0f;
};
