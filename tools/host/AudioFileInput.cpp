/*
 * Reads an audio file through libsndfile into a buffer with one float array per channel, and
 * judges whether all of it was there. open checks the file and builds the object around an open
 * Handle; readAll pulls interleaved chunks until none are left, then stores the verdict of
 * findShortfall in shortfall. That verdict weighs the frames read against the decoder's error
 * state and what ContainerLength finds in the file itself, and readAll either fails with it or
 * lets the caller keep the audio.
 */
#include "AudioFileInput.h"
#include "ContainerLength.h"

#include <sndfile.h>

struct AudioFileInput::Handle
{
    SNDFILE* file = nullptr;
    SF_INFO info {};

    ~Handle()    { sf_close (file); }
};

std::unique_ptr<AudioFileInput> AudioFileInput::open (const juce::File& file, juce::String& error)
{
    if (! file.existsAsFile())
    {
        error = "input file not found: " + file.getFullPathName();
        return nullptr;
    }

    auto handle = std::make_unique<Handle>();
    handle->file = sf_open (file.getFullPathName().toRawUTF8(), SFM_READ, &handle->info);

    if (handle->file == nullptr)
    {
        // A failed open leaves no handle to ask, so sf_strerror is given null.
        error = "cannot read audio from " + file.getFullPathName() + " (" + juce::String (sf_strerror (nullptr)) + ")";
        return nullptr;
    }

    const auto rate = static_cast<double> (handle->info.samplerate);

    if (! (rate >= lowestSampleRate && rate <= highestSampleRate))
    {
        error = "the sample rate of " + file.getFullPathName() + " (" + juce::String (rate) + " Hz) is outside "
                + juce::String (lowestSampleRate) + " to " + juce::String (highestSampleRate) + " Hz";
        return nullptr;
    }

    if (handle->info.channels < 1)
    {
        error = "cannot read audio from " + file.getFullPathName() + " (it has no channels)";
        return nullptr;
    }

    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<AudioFileInput> (new AudioFileInput (file, std::move (handle)));
}

AudioFileInput::AudioFileInput (const juce::File& fileRead, std::unique_ptr<Handle> handleToUse)
    : file (fileRead), handle (std::move (handleToUse))
{
}

// Defined here because the unique_ptr can only delete a Handle where its type is complete.
AudioFileInput::~AudioFileInput() = default;

int AudioFileInput::getNumChannels() const noexcept    { return handle->info.channels; }
double AudioFileInput::getSampleRate() const noexcept  { return static_cast<double> (handle->info.samplerate); }
int AudioFileInput::getFormat() const noexcept         { return handle->info.format; }

bool AudioFileInput::readAll (juce::AudioBuffer<float>& destination, juce::String& error, bool keepWhatIsThere)
{
    constexpr int chunkFrames = 1 << 15;
    // Half the int range, 1073741823 frames, so that sample positions fit an int and doubling the
    // buffer below cannot overflow.
    constexpr auto longest = static_cast<juce::int64> (std::numeric_limits<int>::max() / 2);

    const auto numChannels = getNumChannels();
    const auto known = handle->info.frames != SF_COUNT_MAX;

    // A length libsndfile cannot know (an Ogg file without its last page) grows as it reads.
    if (known && handle->info.frames > longest)
    {
        error = file.getFullPathName() + " is too long";
        return false;
    }

    destination.setSize (numChannels, known ? static_cast<int> (handle->info.frames) : chunkFrames);
    std::vector<float> interleaved (static_cast<size_t> (chunkFrames * numChannels));
    juce::int64 framesRead = 0;

    for (;;)
    {
        const auto got = sf_readf_float (handle->file, interleaved.data(), chunkFrames);

        if (got <= 0)
            break;

        if (framesRead + got > longest)
        {
            error = file.getFullPathName() + " is too long";
            return false;
        }

        const auto start = static_cast<int> (framesRead);
        const auto length = static_cast<int> (got);

        // Only an unknown or understated length gets here. Doubling keeps the copies few: from
        // 32768 frames, the second full chunk grows the buffer to 65536 and the third, needing
        // 98304, to 131072.
        if (start + length > destination.getNumSamples())
            destination.setSize (numChannels, juce::jmax (start + length, 2 * destination.getNumSamples()), true);

        for (int c = 0; c < numChannels; ++c)
        {
            auto* samples = destination.getWritePointer (c, start);

            for (int i = 0; i < length; ++i)
                samples[i] = interleaved[static_cast<size_t> (i * numChannels + c)];
        }

        framesRead += got;
    }

    // Drops the unused end of the buffer and keeps the audio.
    destination.setSize (numChannels, static_cast<int> (framesRead), true);
    shortfall = findShortfall (framesRead);

    if (shortfall.isNotEmpty() && ! keepWhatIsThere)
    {
        error = shortfall;
        return false;
    }

    return true;
}

juce::String AudioFileInput::findShortfall (juce::int64 framesRead) const
{
    const auto path = file.getFullPathName();
    // The container's own count comes first, then libsndfile's, and -1 means that neither gives
    // one. A WAV file cut to 30000 of 48000 frames is caught because its data chunk still says
    // 48000.
    const auto promised = ContainerLength::promisedFrames (file, handle->info.format)
                              .value_or (handle->info.frames == SF_COUNT_MAX ? -1 : handle->info.frames);
    const auto held = " (it holds " + juce::String (framesRead) + ")";
    const auto isOgg = (handle->info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;

    if (sf_error (handle->file) != SF_ERR_NO_ERROR)
        return path + " cannot be read to its end: " + juce::String (sf_strerror (handle->file))
               + " after " + juce::String (framesRead) + " samples";

    if (promised >= 0 && framesRead < promised)
        return path + " ends before the " + juce::String (promised) + " samples its "
               + (isOgg ? "last page" : "header") + " promises" + held;

    // A cut Ogg file may have no promised count to miss, so the missing mark is the remaining
    // sign.
    if (isOgg && ! ContainerLength::oggStreamIsClosed (file))
        return path + " ends without its end-of-stream mark: it was cut short" + held;

    return {};
}
