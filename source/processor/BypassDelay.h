#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

/** Delays bypassed audio by the plug-in's reported latency, so that a host that
    compensates the latency keeps a bypassed track aligned with the rest.

    It hears every input sample, processed or bypassed, so that on entering
    bypass it holds the audio that just went in, never audio from an earlier
    bypass.
*/
class BypassDelay
{
public:
    /** Allocates; call from prepareToPlay only. */
    void prepare (int numChannels, int delaySamples);

    /** Records the block's input without changing it (the block is being processed). */
    void listen (const juce::AudioBuffer<float>& buffer) noexcept;

    /** Replaces the block with the input delayed by the latency (the block is bypassed). */
    void delay (juce::AudioBuffer<float>& buffer) noexcept;

private:
    template <bool replace>
    void run (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>* output) noexcept;

    juce::AudioBuffer<float> ring;
    int writePos = 0;
};
