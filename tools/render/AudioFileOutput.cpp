/*
 * Picks an output format for a file extension and encodes float audio into a memory block through
 * libsndfile. containerFor turns the extension into a container, formatFor adds a sample encoding
 * close to the input's, and encode writes the result. The encoder sees a MemoryFile through the
 * memory callbacks, which share its position and length, so it can go back and finish a header
 * without touching the disk.
 */
#include "AudioFileOutput.h"

#include <sndfile.h>

namespace
{
    /** A file in memory for libsndfile's virtual I/O, which seeks back to finish headers. */
    struct MemoryFile
    {
        // The caller's block, used as capacity: it may be larger than the file, whose real size is
        // length.
        juce::MemoryBlock& bytes;
        sf_count_t position = 0;
        sf_count_t length = 0;
    };

    MemoryFile& memoryFile (void* user)    { return *static_cast<MemoryFile*> (user); }

    sf_count_t memoryLength (void* user)   { return memoryFile (user).length; }
    sf_count_t memoryTell (void* user)     { return memoryFile (user).position; }

    // A position past the end is allowed, as in an ordinary file; one before the start is refused
    // and leaves the position alone.
    sf_count_t memorySeek (sf_count_t offset, int whence, void* user)
    {
        auto& file = memoryFile (user);
        const auto base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? file.length : 0;

        if (base + offset < 0)
            return -1;

        file.position = base + offset;
        return file.position;
    }

    sf_count_t memoryRead (void* destination, sf_count_t count, void* user)
    {
        auto& file = memoryFile (user);
        // With the position past the end the difference is negative, and the limit turns it into a
        // read of 0 bytes.
        const auto available = juce::jlimit (sf_count_t { 0 }, count, file.length - file.position);
        file.bytes.copyTo (destination, static_cast<int> (file.position), static_cast<size_t> (available));
        file.position += available;
        return available;
    }

    sf_count_t memoryWrite (const void* source, sf_count_t count, void* user)
    {
        auto& file = memoryFile (user);
        const auto end = file.position + count;

        // Growing to at least twice the file's length keeps many small writes from each
        // reallocating. With 1000 bytes held and full, a write of 100 makes room for 2000. New
        // space is zeroed, so a gap left by a seek reads as zeros.
        if (static_cast<size_t> (end) > file.bytes.getSize())
            file.bytes.setSize (static_cast<size_t> (juce::jmax (end, 2 * file.length)), true);

        file.bytes.copyFrom (source, static_cast<int> (file.position), static_cast<size_t> (count));
        file.position = end;
        file.length = juce::jmax (file.length, end);
        return count;
    }

    /** The samples an encoding holds: for an integer one, from -1 to its largest code over
        its scale (for 32 bits, the largest float below 1, as a float holds no nearer one);
        a float one holds any. */
    juce::Range<float> sampleLimits (int format)
    {
        const auto bits = [&]
        {
            switch (format & SF_FORMAT_SUBMASK)
            {
                case SF_FORMAT_PCM_S8: case SF_FORMAT_PCM_U8: return 8;
                case SF_FORMAT_PCM_16: return 16;
                case SF_FORMAT_PCM_24: return 24;
                case SF_FORMAT_PCM_32: return 32;
                default: return 0;
            }
        }();

        if (bits == 0)
            return { std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max() };

        // For 16 bits the top is 1 - 1/32768, which is code 32767; a sample of 1.0 would need
        // 32768, one more than the encoding has.
        return { -1.0f, 1.0f - std::ldexp (1.0f, -std::min (bits - 1, 24)) };
    }

    struct Container
    {
        const char* extension;
        int format;
    };

    constexpr Container containers[] { { "wav", SF_FORMAT_WAV }, { "aif", SF_FORMAT_AIFF }, { "aiff", SF_FORMAT_AIFF },
                                       { "flac", SF_FORMAT_FLAC }, { "ogg", SF_FORMAT_OGG }, { "oga", SF_FORMAT_OGG } };
}

namespace AudioFileOutput
{
// Takes the extension with or without its dot and in any case, so ".WAV" finds "wav"; an unlisted
// one gives an empty result.
std::optional<int> containerFor (const juce::String& extension)
{
    const auto name = extension.trimCharactersAtStart (".").toLowerCase();

    for (const auto& container : containers)
        if (name == container.extension)
            return container.format;

    return {};
}

juce::String writableExtensions()
{
    juce::StringArray names;

    for (const auto& container : containers)
        names.add ("." + juce::String (container.extension));

    return names.joinIntoString (", ");
}

// Ogg output is Vorbis whatever the input was. Other containers keep the input's encoding if
// libsndfile accepts it with this channel count and rate, and otherwise get 24-bit PCM: a float
// WAV file written as FLAC becomes 24-bit, as FLAC holds no floats.
int formatFor (int container, int inputFormat, int numChannels, double sampleRate)
{
    if (container == SF_FORMAT_OGG)
        return SF_FORMAT_OGG | SF_FORMAT_VORBIS;

    // 8-bit samples are unsigned in WAV and signed elsewhere: the same depth either way.
    auto encoding = inputFormat & SF_FORMAT_SUBMASK;

    if (container == SF_FORMAT_WAV && encoding == SF_FORMAT_PCM_S8)
        encoding = SF_FORMAT_PCM_U8;
    else if (container != SF_FORMAT_WAV && encoding == SF_FORMAT_PCM_U8)
        encoding = SF_FORMAT_PCM_S8;

    SF_INFO info {};
    info.format = container | encoding;
    info.channels = numChannels;
    info.samplerate = juce::roundToInt (sampleRate);

    return sf_format_check (&info) != 0 ? info.format : (container | SF_FORMAT_PCM_24);
}

bool encode (const juce::AudioBuffer<float>& audio, double sampleRate, int format,
             juce::MemoryBlock& bytes, juce::String& error)
{
    const auto numChannels = audio.getNumChannels();
    const auto numSamples = audio.getNumSamples();

    bytes.reset();
    // Must outlive the libsndfile handle, which keeps a pointer to it and still writes through it
    // while closing.
    MemoryFile memory { bytes };
    SF_VIRTUAL_IO io { memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell };

    SF_INFO info {};
    info.format = format;
    info.channels = numChannels;
    info.samplerate = juce::roundToInt (sampleRate);

    auto* file = sf_open_virtual (&io, SFM_WRITE, &info, &memory);

    if (file == nullptr)
    {
        error = "libsndfile cannot write this format: " + juce::String (sf_strerror (nullptr));
        return false;
    }

    // Samples past full scale are clipped here: libsndfile's integer encoders wrap them
    // around, and its own clipping rounds every sample down instead of to the nearest code.
    const auto limits = sampleLimits (format);
    std::vector<float> interleaved (static_cast<size_t> (numChannels) * static_cast<size_t> (numSamples));

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            interleaved[static_cast<size_t> (i * numChannels + c)] = limits.clipValue (audio.getSample (c, i));

    const auto written = sf_writef_float (file, interleaved.data(), numSamples);
    // The error and its text are taken before sf_close, after which the handle can no longer be
    // asked.
    const auto writeError = sf_error (file);
    const auto writeMessage = juce::String (sf_strerror (file));

    // Closing writes what the encoder still holds and finishes the header.
    if (const auto closeError = sf_close (file); written != numSamples || writeError != SF_ERR_NO_ERROR || closeError != 0)
    {
        error = "libsndfile could not encode the audio: " + (writeError != SF_ERR_NO_ERROR ? writeMessage
                                                                                             : juce::String (sf_error_number (closeError)));
        return false;
    }

    // Cuts off the spare capacity, so the block ends where the file does. The earlier returns skip
    // this, so bytes is a finished file only when the result is true.
    bytes.setSize (static_cast<size_t> (memory.length));
    return true;
}
}
