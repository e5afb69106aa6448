#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

/** A steady tone over a little noise, block after block, the same on every run: a signal
    that keeps the editor's spectrum, meters and histories moving, for the editor's picture
    tests and its benchmark alike. */
class ToneOverNoise
{
public:
    void fill (juce::AudioBuffer<float>& block)
    {
        const auto numSamples = block.getNumSamples();

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < numSamples; ++i)
                block.setSample (c, i, 0.1f * std::sin (phase + phasePerSample * static_cast<float> (i)) + random.nextFloat() * 0.004f - 0.002f);

        phase = std::fmod (phase + phasePerSample * static_cast<float> (numSamples), juce::MathConstants<float>::twoPi);
    }

private:
    // About 1 kHz at 48 kHz.
    static constexpr float phasePerSample = 0.1309f;

    juce::Random random { 7 };
    float phase = 0.0f;
};
