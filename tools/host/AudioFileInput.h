#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** An audio file opened for the command-line tools through libsndfile (WAV, AIFF, FLAC,
    Ogg Vorbis, MP3 and the other formats it reads), refused rather than half read.

    libsndfile hands over whatever a damaged file holds and calls it the whole: it shortens
    a cut WAV or AIFF file's length to the bytes present, reads a cut Ogg file to its last
    page, and stops a FLAC or MP3 file where its decoder gives up. So a read here is held to
    the length the file's header promises, to the decoder's error state and, for Ogg, to the
    stream's end-of-stream mark.
*/
class AudioFileInput
{
public:
    /** The rates the tools accept: those the plug-in is built for, and within which the
        tools' arithmetic on the rate stays sensible. */
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 384000.0;

    /** Null, with a one-line reason in error, if the file is missing, is no audio file
        libsndfile reads, or has a sample rate outside the accepted range. */
    static std::unique_ptr<AudioFileInput> open (const juce::File& file, juce::String& error);

    ~AudioFileInput();

    int getNumChannels() const noexcept;
    double getSampleRate() const noexcept;

    /** The file's libsndfile format: its container and sample encoding. */
    int getFormat() const noexcept;

    /** Reads the whole file into a buffer of its channels, or fails with a one-line reason
        in error if it holds fewer samples than its header promises or cannot be read to its
        end. With keepWhatIsThere such a file is read as far as it goes instead: the buffer
        holds that much and getShortfall says what was missing.
    */
    bool readAll (juce::AudioBuffer<float>& destination, juce::String& error, bool keepWhatIsThere = false);

    /** After a read that kept a damaged file's audio, the reason it is short; else empty. */
    const juce::String& getShortfall() const noexcept    { return shortfall; }

private:
    struct Handle;

    AudioFileInput (const juce::File&, std::unique_ptr<Handle>);

    /** Why the read that stopped after framesRead frames did not get the whole file, or
        empty if it did. */
    juce::String findShortfall (juce::int64 framesRead) const;

    juce::File file;
    std::unique_ptr<Handle> handle;
    juce::String shortfall;

    JUCE_DECLARE_NON_COPYABLE (AudioFileInput)
};
