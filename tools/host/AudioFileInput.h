#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** An audio file opened for the command-line tools, refused rather than half read.

    JUCE's WAV reader fills whatever a truncated file lacks with silence and still reports
    success, so every read here also checks that the file held all the bytes asked of it.
*/
class AudioFileInput
{
public:
    /** The rates the tools accept: those the plug-in is built for, and within which the
        tools' arithmetic on the rate stays sensible. */
    static constexpr double lowestSampleRate = 8000.0;
    static constexpr double highestSampleRate = 384000.0;

    /** Null, with a one-line reason in error, if the file is missing, is no audio file JUCE
        reads, or has a sample rate outside the accepted range. */
    static std::unique_ptr<AudioFileInput> open (const juce::File& file, juce::String& error);

    ~AudioFileInput();

    int getNumChannels() const noexcept;
    double getSampleRate() const noexcept;
    juce::int64 getLengthInSamples() const noexcept;
    int getBitsPerSample() const noexcept;

    /** Reads the whole file into a buffer of its channels, or fails with a one-line reason
        in error if the file ends before the length its header gives. */
    bool readAll (juce::AudioBuffer<float>& destination, juce::String& error);

private:
    class WatchedStream;

    AudioFileInput (const juce::File&, WatchedStream&, std::unique_ptr<juce::AudioFormatReader>);

    juce::File file;
    WatchedStream& stream;
    std::unique_ptr<juce::AudioFormatReader> reader;

    JUCE_DECLARE_NON_COPYABLE (AudioFileInput)
};
