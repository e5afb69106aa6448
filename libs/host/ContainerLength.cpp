#include "ContainerLength.h"
#include "ChunkLength.h"

#include <sndfile.h>

namespace
{
    bool hasMagic (const char* magic, const char* expected) { return std::memcmp (magic, expected, 4) == 0; }

    /** An AU file's header: its data's size, and the bytes of a sample of its encoding. */
    std::optional<juce::int64> auFrames (juce::InputStream& stream, bool bigEndian)
    {
        const auto field = [&] { return static_cast<juce::uint32> (bigEndian ? stream.readIntBigEndian() : stream.readInt()); };

        field();   // the offset of the data
        const auto dataBytes = field();
        const auto encoding = field();
        field();   // the sample rate
        const auto channels = field();

        const auto bytesPerSample = [&]() -> juce::uint32 {
            switch (encoding)
            {
            case 1:
            case 2:
            case 27: return 1;   // µ-law, 8-bit, A-law
            case 3: return 2;
            case 4: return 3;
            case 5:
            case 6: return 4;    // 32-bit, float
            case 7: return 8;    // double
            default: return 0;   // the ADPCM codecs and others: no whole bytes
            }
        }();

        if (dataBytes == 0 || dataBytes == ChunkLength::streamedSize || bytesPerSample == 0 || channels == 0)
            return {};

        const auto frames = static_cast<juce::uint64> (dataBytes) / (static_cast<juce::uint64> (bytesPerSample) * channels);
        return frames == 0 ? std::nullopt : std::optional<juce::int64> (static_cast<juce::int64> (frames));
    }

    /** The header of the stream's last Ogg page, or empty if it has none. */
    std::optional<juce::MemoryBlock> lastOggPageHeader (juce::InputStream& stream)
    {
        // A page is at most 27 + 255 header bytes and 255 * 255 data bytes long, so the start
        // of the last one lies within this many bytes of the end.
        constexpr juce::int64 longestPage = 27 + 255 + 255 * 255;
        constexpr int headerLength = 27;

        stream.setPosition (juce::jmax (juce::int64 { 0 }, stream.getTotalLength() - longestPage));
        juce::MemoryBlock tail;
        stream.readIntoMemoryBlock (tail, longestPage);

        const auto* bytes = static_cast<const char*> (tail.getData());

        for (auto i = static_cast<int> (tail.getSize()) - headerLength; i >= 0; --i)
            if (std::memcmp (bytes + i, "OggS", 4) == 0 && bytes[i + 4] == 0)
                return juce::MemoryBlock (bytes + i, headerLength);

        return {};
    }

    bool isEndOfStream (const juce::MemoryBlock& pageHeader)
    {
        constexpr int flagsOffset = 5;
        constexpr char endOfStream = 0x04;
        return (pageHeader[flagsOffset] & endOfStream) != 0;
    }

    std::optional<juce::int64> vorbisFrames (juce::InputStream& stream)
    {
        constexpr int granuleOffset = 6;
        const auto header = lastOggPageHeader (stream);

        if (! header.has_value() || ! isEndOfStream (*header))
            return {};

        // A granule position of -1 marks a page on which no packet ends.
        const auto granule = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (header->begin() + granuleOffset));
        return granule > 0 ? std::optional<juce::int64> (granule) : std::nullopt;
    }
}

namespace ContainerLength
{
    std::optional<juce::int64> promisedFrames (juce::InputStream& file, int format)
    {
        char magic[4] {};
        file.read (magic, 4);
        file.readInt();   // the container's size, which a cut chunk list makes no matter
        char kind[4] {};
        file.read (kind, 4);

        switch (format & SF_FORMAT_TYPEMASK)
        {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
            if (hasMagic (magic, "RIFF") || hasMagic (magic, "RIFX"))
                return ChunkLength::riffFrames (file, hasMagic (magic, "RIFX"), false);
            break;

        case SF_FORMAT_RF64:
            if (hasMagic (magic, "RF64") || hasMagic (magic, "BW64"))
                return ChunkLength::riffFrames (file, false, true);
            break;

        case SF_FORMAT_W64:
            file.setPosition (0);
            return ChunkLength::wave64Frames (file);

        case SF_FORMAT_AIFF:
            if (hasMagic (magic, "FORM"))
                return ChunkLength::aiffFrames (file, hasMagic (kind, "AIFC"));
            break;

        case SF_FORMAT_AU:
            if (hasMagic (magic, ".snd") || hasMagic (magic, "dns."))
            {
                file.setPosition (4);
                return auFrames (file, hasMagic (magic, ".snd"));
            }
            break;

        case SF_FORMAT_OGG:
            if ((format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS)
                return vorbisFrames (file);
            break;

        default:
            break;
        }

        return {};
    }

    bool oggStreamIsClosed (juce::InputStream& file)
    {
        const auto header = lastOggPageHeader (file);
        return header.has_value() && isEndOfStream (*header);
    }
}
