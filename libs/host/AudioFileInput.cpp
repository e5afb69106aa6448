/*
 * Reads an audio file through libsndfile as float samples and finds out whether it ended early. A
 * file is opened and vetted first, then read in blocks or whole, while a running count of frames
 * is kept. The end check compares that count with the length the container declares, so it means
 * something only after reading has reached the end. readAll makes that check itself; a caller of
 * read has to do so.
 */
#include "AudioFileInput.h"
#include "ContainerLength.h"

#include <sndfile.h>

// Owns the libsndfile handle through a unique_ptr, so the refusals after a successful open close
// the file too.
struct AudioFileInput::Handle
{
    SNDFILE* file = nullptr;
    // Zeroed because sf_open expects a format of 0 when it reads a file that describes itself.
    SF_INFO info {};

    ~Handle() { sf_close (file); }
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
        // No handle exists after a failed open, so libsndfile is asked with a null one for its
        // latest error.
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

    return std::unique_ptr<AudioFileInput> (new AudioFileInput (file, std::move (handle)));
}

AudioFileInput::AudioFileInput (const juce::File& fileRead, std::unique_ptr<Handle> handleToUse)
    : file (fileRead), handle (std::move (handleToUse))
{
}

AudioFileInput::~AudioFileInput() = default;

int AudioFileInput::getNumChannels() const noexcept { return handle->info.channels; }
double AudioFileInput::getSampleRate() const noexcept { return static_cast<double> (handle->info.samplerate); }
int AudioFileInput::getFormat() const noexcept { return handle->info.format; }

std::optional<juce::int64> AudioFileInput::getExpectedLength() const noexcept
{
    // An Ogg file without its last page leaves libsndfile guessing.
    if (handle->info.frames == SF_COUNT_MAX || handle->info.frames < 0)
        return {};

    return handle->info.frames;
}

// Returns the frames delivered, fewer than the block holds only at the end or on an error. Samples
// of the block beyond that count keep their old values.
int AudioFileInput::read (juce::AudioBuffer<float>& block)
{
    const auto numChannels = getNumChannels();
    const auto wanted = block.getNumSamples();
    jassert (block.getNumChannels() == numChannels);

    interleaved.resize (static_cast<size_t> (wanted) * static_cast<size_t> (numChannels));
    int done = 0;

    // libsndfile may hand over less than asked before the end: only nothing means the end.
    while (done < wanted)
    {
        // Counts are in frames but the buffer is in samples: after 1000 stereo frames the next
        // ones go to offset 2000.
        const auto got = sf_readf_float (handle->file, interleaved.data() + static_cast<size_t> (done * numChannels), wanted - done);

        // An error ends the loop just like the end of the file; findShortfall tells them apart
        // later.
        if (got <= 0)
            break;

        done += static_cast<int> (got);
    }

    for (int c = 0; c < numChannels; ++c)
    {
        auto* samples = block.getWritePointer (c);

        for (int i = 0; i < done; ++i)
            samples[i] = interleaved[static_cast<size_t> (i * numChannels + c)];
    }

    framesRead += done;
    return done;
}

// The shortfall is stored even when the caller accepts a short file, in which case this returns
// true and leaves error alone.
bool AudioFileInput::checkEnd (juce::String& error, bool keepWhatIsThere)
{
    shortfall = findShortfall();

    if (shortfall.isNotEmpty() && ! keepWhatIsThere)
    {
        error = shortfall;
        return false;
    }

    return true;
}

bool AudioFileInput::readAll (juce::AudioBuffer<float>& destination, juce::String& error, bool keepWhatIsThere)
{
    constexpr int chunkFrames = 1 << 15;
    // Half the int range, so that doubling the capacity below cannot overflow.
    constexpr auto longest = std::numeric_limits<int>::max() / 2;

    const auto numChannels = getNumChannels();
    juce::AudioBuffer<float> chunk (numChannels, chunkFrames);
    destination.setSize (numChannels, 0);
    int length = 0;

    for (;;)
    {
        const auto got = read (chunk);

        // Subtracts rather than adds, so the test itself cannot overflow.
        if (length > longest - got)
        {
            error = file.getFullPathName() + " is too long";
            return false;
        }

        // Doubling keeps the copying down: the capacity goes 32768, 65536, 131072, and the fourth
        // chunk fits without growing.
        if (length + got > destination.getNumSamples())
            destination.setSize (numChannels, juce::jmax (length + got, 2 * destination.getNumSamples()), true, false, true);

        for (int c = 0; c < numChannels; ++c)
            destination.copyFrom (c, length, chunk, c, 0, got);

        length += got;

        // A file of exactly 65536 frames takes a third read, which returns 0.
        if (got < chunkFrames)
            break;
    }

    // Cuts off the spare capacity. If the end check then fails, the samples read are still in
    // destination.
    destination.setSize (numChannels, length, true);
    return checkEnd (error, keepWhatIsThere);
}

// Returns an empty string if nothing is lacking. A read error comes first, since it explains a low
// count better than a comparison would.
juce::String AudioFileInput::findShortfall() const
{
    const auto path = file.getFullPathName();
    const auto held = " (it holds " + juce::String (framesRead) + ")";
    // The mask strips the codec bits, so Ogg is recognised whatever it carries.
    const auto isOgg = (handle->info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;

    if (sf_error (handle->file) != SF_ERR_NO_ERROR)
        return path + " cannot be read to its end: " + juce::String (sf_strerror (handle->file))
             + " after " + juce::String (framesRead) + " samples";

    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return path + " cannot be opened again to check its length";

    // Prefers the container's own figure, then libsndfile's; -1 stands for unknown and skips the
    // comparison. Holding more than promised is no shortfall.
    const auto promised = ContainerLength::promisedFrames (stream, handle->info.format).value_or (getExpectedLength().value_or (-1));

    if (promised >= 0 && framesRead < promised)
        return path + " ends before the " + juce::String (promised) + " samples its "
             + (isOgg ? "last page" : "header") + " promises" + held;

    if (isOgg && ! ContainerLength::oggStreamIsClosed (stream))
        return path + " ends without its end-of-stream mark: it was cut short" + held;

    return {};
}
