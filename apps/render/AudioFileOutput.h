#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** An output file of tarvelo-render, written through libsndfile block by block into a
    temporary file beside its target, and renamed over the target, which replaces it in one
    step, only once it is complete and has been read back whole. Until then the target stays
    as it was; an output dropped before it is finished leaves no temporary file behind.

    Every failure comes with a one-line reason that names the target.
*/
class AudioFileOutput
{
public:
    /** Starts the temporary file; null if the target may not be replaced (see mayReplace), the
        folder takes no new file, libsndfile cannot write the format, or the audio would not
        fit the container.
        @param expectedLength  the frames the output is expected to get, if known. A WAV file
                               keeps its sizes in 32 bits, so one expected to outgrow them is
                               written as RF64, WAV's 64-bit form; AIFF has no such form.
    */
    static std::unique_ptr<AudioFileOutput> create (const juce::File& target, int format, int numChannels, double sampleRate,
                                                    std::optional<juce::int64> expectedLength, juce::String& error);

    ~AudioFileOutput();

    /** Appends all of audio (which has the output's channels), each sample clipped to what
        the encoding holds. */
    bool write (const juce::AudioBuffer<float>& audio, juce::String& error);

    /** Completes the file, reads it back and renames it over the target. */
    bool finish (juce::String& error);

private:
    struct Handle;

    AudioFileOutput (const juce::File& target, int format, int numChannels);

    bool fail (const juce::String& reason, juce::String& error) const;

    juce::File target;
    juce::TemporaryFile temporary;
    std::unique_ptr<Handle> handle;   // after the file it writes: closed before it is deleted
    int format, numChannels;
    juce::int64 framesWritten = 0;

    /** The most frames the container's sizes can count, if they can count only so many. */
    std::optional<juce::int64> mostFrames;

    juce::Range<float> sampleLimits;
    bool holdsNaN;
    std::vector<float> interleaved;

    JUCE_DECLARE_NON_COPYABLE (AudioFileOutput)
};
