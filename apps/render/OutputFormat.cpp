/*
 * Maps an extension to a libsndfile container and joins that with a sample encoding into the
 * format to write. The lookup and the list shown in messages draw on one table, so they cannot
 * drift apart. The encoding follows the input where it can be kept and falls back to 24-bit PCM
 * elsewhere, except for Ogg.
 */
#include "OutputFormat.h"

#include <sndfile.h>

namespace
{
    struct Container
    {
        const char* extension;
        int format;
    };

    // Extensions stand in lower case and without a dot, the form containerFor gives a name before
    // comparing: ".WAV" becomes "wav".
    constexpr Container containers[] { { "wav", SF_FORMAT_WAV }, { "aif", SF_FORMAT_AIFF }, { "aiff", SF_FORMAT_AIFF }, { "flac", SF_FORMAT_FLAC }, { "ogg", SF_FORMAT_OGG }, { "oga", SF_FORMAT_OGG } };

    /** The encodings that hold the samples they are given (to their depth), which an output
        may keep. */
    bool isPlainEncoding (int encoding)
    {
        switch (encoding)
        {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
            return true;
        default:
            return false;
        }
    }
}

namespace OutputFormat
{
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

    int formatFor (int container, int inputFormat, int numChannels, double sampleRate)
    {
        if (container == SF_FORMAT_OGG)
            return SF_FORMAT_OGG | SF_FORMAT_VORBIS;

        // The mask keeps only the encoding, dropping the input's container and byte order.
        auto encoding = inputFormat & SF_FORMAT_SUBMASK;

        if (! isPlainEncoding (encoding))
            return container | SF_FORMAT_PCM_24;

        // 8-bit samples are unsigned in WAV and signed elsewhere: the same depth either way.
        if (container == SF_FORMAT_WAV && encoding == SF_FORMAT_PCM_S8)
            encoding = SF_FORMAT_PCM_U8;
        else if (container != SF_FORMAT_WAV && encoding == SF_FORMAT_PCM_U8)
            encoding = SF_FORMAT_PCM_S8;

        SF_INFO info {};
        info.format = container | encoding;
        info.channels = numChannels;
        info.samplerate = juce::roundToInt (sampleRate);

        // A container may not hold the encoding at this rate and channel count: float samples
        // bound for FLAC fail the check and become 24-bit PCM.
        return sf_format_check (&info) != 0 ? info.format : (container | SF_FORMAT_PCM_24);
    }
}
