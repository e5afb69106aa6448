#include "AudioFileOutput.h"
#include "AudioFileInput.h"
#include "FileReplacement.h"

#include <sndfile.h>

namespace
{
    /** The bytes of one sample of an encoding whose size is fixed; 0 for the others. */
    int bytesPerSample (int format)
    {
        switch (format & SF_FORMAT_SUBMASK)
        {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return 1;
        case SF_FORMAT_PCM_16: return 2;
        case SF_FORMAT_PCM_24: return 3;
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT: return 4;
        case SF_FORMAT_DOUBLE: return 8;
        default: return 0;
        }
    }

    bool isFloatEncoding (int format)
    {
        return (format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT || (format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE;
    }

    /** The samples an encoding holds: for an integer one, from -1 to its largest code over
        its scale (for 32 bits, the largest float below 1, as a float holds no nearer one);
        a float one, and a codec, holds any. */
    juce::Range<float> sampleLimitsOf (int format)
    {
        const auto bits = 8 * bytesPerSample (format);

        if (isFloatEncoding (format) || bits == 0)
            return { std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max() };

        return { -1.0f, 1.0f - std::ldexp (1.0f, -std::min (bits - 1, 24)) };
    }

    /** The frames a WAV or AIFF file's 32-bit sizes can count, leaving room for the chunks
        around the audio; none for the containers without such a limit. */
    std::optional<juce::int64> mostFramesOf (int format, int numChannels)
    {
        constexpr juce::int64 largestSize = 0xffffffffLL - 65536;
        const auto container = format & SF_FORMAT_TYPEMASK;
        const auto bytesPerFrame = bytesPerSample (format) * numChannels;

        if ((container != SF_FORMAT_WAV && container != SF_FORMAT_AIFF) || bytesPerFrame == 0)
            return {};

        return largestSize / bytesPerFrame;
    }

    juce::String containerName (int format)
    {
        return (format & SF_FORMAT_TYPEMASK) == SF_FORMAT_AIFF ? "AIFF" : "WAV";
    }
}

struct AudioFileOutput::Handle
{
    SNDFILE* file = nullptr;

    ~Handle() { sf_close (file); }
};

std::unique_ptr<AudioFileOutput> AudioFileOutput::create (const juce::File& target, int format, int numChannels, double sampleRate,
                                                          std::optional<juce::int64> expectedLength, juce::String& error)
{
    const auto path = target.getFullPathName();

    if (! mayReplace (target, error))
    {
        error = "cannot write " + path + ": " + error;
        return nullptr;
    }

    if (const auto most = mostFramesOf (format, numChannels); most.has_value() && expectedLength.value_or (0) > *most)
    {
        if ((format & SF_FORMAT_TYPEMASK) != SF_FORMAT_WAV)
        {
            error = "cannot write " + path + ": " + juce::String (*expectedLength) + " samples would pass the 4 GiB an "
                  + containerName (format) + " file holds (write .wav or .flac)";
            return nullptr;
        }

        format = SF_FORMAT_RF64 | (format & (SF_FORMAT_SUBMASK | SF_FORMAT_ENDMASK));
    }

    std::unique_ptr<AudioFileOutput> output (new AudioFileOutput (target, format, numChannels));

    SF_INFO info {};
    info.format = format;
    info.channels = numChannels;
    info.samplerate = juce::roundToInt (sampleRate);
    output->handle->file = sf_open (output->temporary.getFile().getFullPathName().toRawUTF8(), SFM_WRITE, &info);

    if (output->handle->file == nullptr)
    {
        error = "cannot write " + path + ": " + juce::String (sf_strerror (nullptr));
        return nullptr;
    }

    return output;
}

AudioFileOutput::AudioFileOutput (const juce::File& targetFile, int formatToWrite, int numChannelsToWrite)
    : target (targetFile),
      temporary (targetFile),
      handle (std::make_unique<Handle>()),
      format (formatToWrite),
      numChannels (numChannelsToWrite),
      mostFrames (mostFramesOf (formatToWrite, numChannelsToWrite)),
      sampleLimits (sampleLimitsOf (formatToWrite)),
      holdsNaN (isFloatEncoding (formatToWrite))
{
}

AudioFileOutput::~AudioFileOutput() = default;

bool AudioFileOutput::fail (const juce::String& reason, juce::String& error) const
{
    error = "cannot write " + target.getFullPathName() + ": " + reason;
    return false;
}

bool AudioFileOutput::write (const juce::AudioBuffer<float>& audio, juce::String& error)
{
    const auto numSamples = audio.getNumSamples();
    jassert (audio.getNumChannels() == numChannels);

    if (mostFrames.has_value() && framesWritten + numSamples > *mostFrames)
        return fail ("the audio has outgrown the 4 GiB a " + containerName (format) + " file holds (write .flac)", error);

    interleaved.resize (static_cast<size_t> (numSamples) * static_cast<size_t> (numChannels));

    // Samples past full scale are clipped here: libsndfile's integer encoders wrap them
    // around, and its own clipping rounds every sample down instead of to the nearest code.
    // A NaN (which a plug-in may give) has no code outside a float encoding: silence, rather
    // than whatever a conversion or a codec makes of it.
    for (int c = 0; c < numChannels; ++c)
    {
        const auto* samples = audio.getReadPointer (c);

        for (int i = 0; i < numSamples; ++i)
            interleaved[static_cast<size_t> (i * numChannels + c)] = ! holdsNaN && std::isnan (samples[i])
                                                                       ? 0.0f
                                                                       : sampleLimits.clipValue (samples[i]);
    }

    if (sf_writef_float (handle->file, interleaved.data(), numSamples) != numSamples)
        return fail (juce::String (sf_strerror (handle->file)), error);

    framesWritten += numSamples;
    return true;
}

bool AudioFileOutput::finish (juce::String& error)
{
    // Closing writes what the encoder still holds and finishes the header.
    const auto closeError = sf_close (handle->file);
    handle->file = nullptr;

    if (closeError != 0)
        return fail (juce::String (sf_error_number (closeError)), error);

    // What libsndfile wrote is read back whole before it may replace anything.
    juce::String readError;
    auto written = AudioFileInput::open (temporary.getFile(), readError);

    if (written == nullptr)
        return fail ("the new file cannot be read back: " + readError, error);

    juce::AudioBuffer<float> block (written->getNumChannels(), 1 << 15);

    while (written->read (block) == block.getNumSamples())
    {
    }

    if (! written->checkEnd (readError))
        return fail ("the new file does not read back whole: " + readError, error);

    if (written->getFramesRead() != framesWritten)
        return fail ("only " + juce::String (written->getFramesRead()) + " of " + juce::String (framesWritten)
                         + " samples reached the disk",
                     error);

    written.reset();

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot rename the new file over it", error);

    return true;
}
