/*
 * Converts double-precision test signals to float audio buffers and measures such buffers, by
 * level or by a check for NaN and infinity; each function stands alone and keeps no state.
 */
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "support/Signals.h"

/** Between the tests' double-precision signals and the float buffers a plug-in processes. */
namespace Buffers
{
    inline juce::AudioBuffer<float> fromChannels (const Signals::Channels& channels)
    {
        /* The first channel sets the length for all, so there must be at least one channel and
           none may be shorter than it. */
        juce::AudioBuffer<float> buffer (static_cast<int> (channels.size()), static_cast<int> (channels[0].size()));

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, static_cast<float> (channels[static_cast<size_t> (c)][static_cast<size_t> (i)]));

        return buffer;
    }

    /** RMS in dBFS of every channel together, over samples [start, end). */
    inline double rmsDb (const juce::AudioBuffer<float>& buffer, int start, int end)
    {
        double sum = 0.0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = start; i < end; ++i)
                sum += static_cast<double> (buffer.getSample (c, i)) * buffer.getSample (c, i);

        const auto count = static_cast<double> (buffer.getNumChannels() * (end - start));
        /* The floor keeps silence out of the logarithm: it reads as -300 dB. A steady 0.1 has a
           mean square of 0.01, which gives -20 dB. */
        return 10.0 * std::log10 (std::max (1.0e-30, sum / count));
    }

    inline bool allFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (c, i)))
                    return false;

        return true;
    }
}
