#include "AudioFileInput.h"

/** Passes reads through and notes any that returns fewer bytes than asked for. */
class AudioFileInput::WatchedStream final : public juce::InputStream
{
public:
    explicit WatchedStream (std::unique_ptr<juce::InputStream> sourceToUse) : source (std::move (sourceToUse)) {}

    int read (void* destination, int maxBytesToRead) override
    {
        const auto bytesRead = source->read (destination, maxBytesToRead);
        cameShort = cameShort || bytesRead < maxBytesToRead;
        return bytesRead;
    }

    juce::int64 getTotalLength() override        { return source->getTotalLength(); }
    bool isExhausted() override                   { return source->isExhausted(); }
    juce::int64 getPosition() override            { return source->getPosition(); }
    bool setPosition (juce::int64 position) override { return source->setPosition (position); }

    /** Parsing the header may read short legitimately; only the audio's reads count. */
    void startWatching() noexcept                 { cameShort = false; }
    bool anyReadCameShort() const noexcept        { return cameShort; }

private:
    std::unique_ptr<juce::InputStream> source;
    bool cameShort = false;
};

std::unique_ptr<AudioFileInput> AudioFileInput::open (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "input file not found: " + file.getFullPathName();
        return nullptr;
    }

    auto fileStream = file.createInputStream();

    if (fileStream == nullptr)
    {
        error = "cannot open " + file.getFullPathName();
        return nullptr;
    }

    auto watched = std::make_unique<WatchedStream> (std::move (fileStream));
    auto& stream = *watched;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (std::move (watched)));

    if (reader == nullptr)
    {
        error = "cannot read audio from " + file.getFullPathName();
        return nullptr;
    }

    const auto rate = reader->sampleRate;

    if (! (rate >= lowestSampleRate && rate <= highestSampleRate))
    {
        error = "the sample rate of " + file.getFullPathName() + " (" + juce::String (rate) + " Hz) is outside "
                + juce::String (lowestSampleRate) + " to " + juce::String (highestSampleRate) + " Hz";
        return nullptr;
    }

    stream.startWatching();
    return std::unique_ptr<AudioFileInput> (new AudioFileInput (file, stream, std::move (reader)));
}

AudioFileInput::AudioFileInput (const juce::File& fileRead, WatchedStream& streamRead,
                                std::unique_ptr<juce::AudioFormatReader> readerToUse)
    : file (fileRead), stream (streamRead), reader (std::move (readerToUse))
{
}

AudioFileInput::~AudioFileInput() = default;

int AudioFileInput::getNumChannels() const noexcept              { return static_cast<int> (reader->numChannels); }
double AudioFileInput::getSampleRate() const noexcept            { return reader->sampleRate; }
juce::int64 AudioFileInput::getLengthInSamples() const noexcept  { return reader->lengthInSamples; }
int AudioFileInput::getBitsPerSample() const noexcept            { return static_cast<int> (reader->bitsPerSample); }

bool AudioFileInput::readAll (juce::AudioBuffer<float>& destination, juce::String& error)
{
    if (reader->lengthInSamples > std::numeric_limits<int>::max())
    {
        error = file.getFullPathName() + " is too long";
        return false;
    }

    const auto length = static_cast<int> (reader->lengthInSamples);
    destination.setSize (getNumChannels(), length);

    if (! reader->read (&destination, 0, length, 0, true, true) || stream.anyReadCameShort())
    {
        error = file.getFullPathName() + " ends before the " + juce::String (length) + " samples its header promises";
        return false;
    }

    return true;
}
