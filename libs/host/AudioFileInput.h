#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>

/** An audio file opened for the command-line tools through libsndfile (WAV, AIFF, FLAC,
    Ogg Vorbis, MP3 and the other formats it reads), read in blocks and refused rather than
    half read.

    libsndfile hands over whatever a damaged file holds and calls it the whole: it shortens
    a cut WAV, AIFF, AU, Wave64 or RF64 file's length to the bytes present, reads a cut Ogg
    file to its last page, and stops a FLAC or MP3 file where its decoder gives up. So a
    read here is held to the length the file's header promises, to the decoder's error
    state and, for Ogg, to the stream's end-of-stream mark.

    Nothing is sized from the header's length, which a damaged or hostile file chooses: a
    reader holds one block at a time, and readAll grows its buffer as the audio arrives.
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

    /** The frames libsndfile expects the file to hold, if it knows; a damaged file may hold
        fewer, and one that claims a length may hold a different one. */
    std::optional<juce::int64> getExpectedLength() const noexcept;

    /** Reads the next frames into every channel of block (which has the file's channels),
        from its start, until the block is full or the file ends. Returns how many frames it
        read: fewer than the block's length only at the end of the file.
    */
    int read (juce::AudioBuffer<float>& block);

    /** Once read has come to the end: true if the file held all it promises. Else false
        with a one-line reason in error, unless keepWhatIsThere asks to keep the audio of a
        damaged file, when getShortfall says what was missing.
    */
    bool checkEnd (juce::String& error, bool keepWhatIsThere = false);

    /** Reads the whole file into a buffer of its channels, checked as checkEnd does. */
    bool readAll (juce::AudioBuffer<float>& destination, juce::String& error, bool keepWhatIsThere = false);

    /** The frames read so far. */
    juce::int64 getFramesRead() const noexcept { return framesRead; }

    /** After a check that kept a damaged file's audio, the reason it is short; else empty. */
    const juce::String& getShortfall() const noexcept { return shortfall; }

private:
    struct Handle;

    AudioFileInput (const juce::File&, std::unique_ptr<Handle>);

    /** Why a read that stopped after framesRead frames did not get the whole file, or empty
        if it did. */
    juce::String findShortfall() const;

    juce::File file;
    std::unique_ptr<Handle> handle;
    std::vector<float> interleaved;
    juce::int64 framesRead = 0;
    juce::String shortfall;

    JUCE_DECLARE_NON_COPYABLE (AudioFileInput)
};
