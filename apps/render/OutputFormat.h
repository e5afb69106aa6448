#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The formats tarvelo-render writes, through libsndfile: WAV, AIFF, FLAC and Ogg Vorbis.

    MP3, which it reads, it does not write: an MP3 encoder pads the start and end of the audio,
    so the output would no longer line up with the input sample for sample.
*/
namespace OutputFormat
{
    /** The libsndfile container an output name's extension asks for (".wav", ".aif",
        ".aiff", ".flac", ".ogg", ".oga", in any case), or empty if it is none of them. */
    std::optional<int> containerFor (const juce::String& extension);

    /** The extensions containerFor knows, for messages. */
    juce::String writableExtensions();

    /** The full libsndfile format to write audio read from a file of inputFormat into the
        container: the input's sample encoding where it is plain PCM (8, 16, 24 or 32-bit) or
        float and the container holds it, else 24-bit; Vorbis for Ogg. An input in a lossy
        codec (ADPCM, GSM 6.10, µ-law, A-law, MP3, Vorbis) is not coded lossily again: the
        output only ever loses what its container's name asks for.
    */
    int formatFor (int container, int inputFormat, int numChannels, double sampleRate);
}
