#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** The audio files tarvelo-render writes, through libsndfile: WAV, AIFF, FLAC and Ogg Vorbis.

    MP3, which it reads, it does not write: an MP3 encoder pads the start and end of the audio,
    so the output would no longer line up with the input sample for sample.
*/
namespace AudioFileOutput
{
    /** The libsndfile container an output name's extension asks for (".wav", ".aif",
        ".aiff", ".flac", ".ogg", ".oga", in any case), or empty if it is none of them. */
    std::optional<int> containerFor (const juce::String& extension);

    /** The extensions containerFor knows, for messages. */
    juce::String writableExtensions();

    /** The full libsndfile format to write audio read from a file of inputFormat into the
        container: the input's sample encoding (16-bit, 24-bit, float, ...) where the container
        holds it, else 24-bit; Vorbis for Ogg. */
    int formatFor (int container, int inputFormat, int numChannels, double sampleRate);

    /** The bytes of a whole file of the audio in the format, made in memory so that they can
        be written in one checked step; false, with a one-line reason in error, if libsndfile
        cannot make it. */
    bool encode (const juce::AudioBuffer<float>& audio, double sampleRate, int format,
                 juce::MemoryBlock& bytes, juce::String& error);
}
