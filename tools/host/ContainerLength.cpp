#include "ContainerLength.h"

#include <sndfile.h>

namespace
{
    constexpr juce::uint32 streamedSize = 0xffffffffu;

    /** What the chunk walk returns when it found the chunk that holds the count, and the
        count there is no promise. */
    constexpr juce::int64 noCount = -1;

    juce::uint32 readSize (juce::InputStream& stream, bool bigEndian)
    {
        return static_cast<juce::uint32> (bigEndian ? stream.readIntBigEndian() : stream.readInt());
    }

    /** Walks the chunks after a RIFF or FORM header until frameCount, shown each chunk
        with the stream at its data, returns a value. */
    template <typename FrameCount>
    std::optional<juce::int64> walkChunks (juce::InputStream& stream, bool bigEndian, FrameCount frameCount)
    {
        while (stream.getNumBytesRemaining() >= 8)
        {
            char id[4] {};
            stream.read (id, 4);
            const auto size = readSize (stream, bigEndian);
            const auto dataStart = stream.getPosition();

            if (auto frames = frameCount (juce::String (id, 4), size, stream))
                return frames;

            // Chunks are padded to an even length.
            if (! stream.setPosition (dataStart + size + (size & 1u)))
                break;
        }

        return {};
    }

    std::optional<juce::int64> promisedWavFrames (juce::InputStream& stream, bool bigEndian)
    {
        juce::uint16 blockAlign = 0;

        return walkChunks (stream, bigEndian, [&] (const juce::String& id, juce::uint32 size,
                                                   juce::InputStream& chunk) -> std::optional<juce::int64>
        {
            if (id == "fmt " && size >= 16)
            {
                chunk.skipNextBytes (12);
                blockAlign = static_cast<juce::uint16> (bigEndian ? chunk.readShortBigEndian() : chunk.readShort());
            }
            else if (id == "data")
            {
                if (blockAlign == 0 || size == 0 || size == streamedSize)
                    return noCount;

                return static_cast<juce::int64> (size / blockAlign);
            }

            return {};
        });
    }

    std::optional<juce::int64> promisedAiffFrames (juce::InputStream& stream)
    {
        return walkChunks (stream, true, [] (const juce::String& id, juce::uint32,
                                             juce::InputStream& chunk) -> std::optional<juce::int64>
        {
            if (id != "COMM")
                return {};

            chunk.skipNextBytes (2);   // the channel count
            const auto frames = static_cast<juce::uint32> (chunk.readIntBigEndian());
            return frames == 0 || frames == streamedSize ? noCount : static_cast<juce::int64> (frames);
        });
    }

    /** The header of the file's last Ogg page, or empty if it has none. */
    std::optional<juce::MemoryBlock> lastOggPageHeader (const juce::File& file)
    {
        // A page is at most 27 + 255 header bytes and 255 * 255 data bytes long, so the start
        // of the last one lies within this many bytes of the end.
        constexpr juce::int64 longestPage = 27 + 255 + 255 * 255;
        constexpr int headerLength = 27;

        juce::FileInputStream stream (file);

        if (! stream.openedOk())
            return {};

        stream.setPosition (juce::jmax (juce::int64 { 0 }, stream.getTotalLength() - longestPage));
        juce::MemoryBlock tail;
        stream.readIntoMemoryBlock (tail);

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

    std::optional<juce::int64> promisedVorbisFrames (const juce::File& file)
    {
        constexpr int granuleOffset = 6;
        const auto header = lastOggPageHeader (file);

        if (! header.has_value() || ! isEndOfStream (*header))
            return {};

        return static_cast<juce::int64> (juce::ByteOrder::littleEndianInt64 (header->begin() + granuleOffset));
    }
}

namespace ContainerLength
{
std::optional<juce::int64> promisedFrames (const juce::File& file, int format)
{
    juce::FileInputStream stream (file);

    if (! stream.openedOk())
        return {};

    char magic[4] {};
    stream.read (magic, 4);
    stream.readInt();    // the container's size, which a cut chunk list makes no matter
    stream.skipNextBytes (4);
    const juce::String container (magic, 4);

    std::optional<juce::int64> frames;
    const auto major = format & SF_FORMAT_TYPEMASK;

    if ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && (container == "RIFF" || container == "RIFX"))
        frames = promisedWavFrames (stream, container == "RIFX");
    else if (major == SF_FORMAT_AIFF && container == "FORM")
        frames = promisedAiffFrames (stream);
    else if (major == SF_FORMAT_OGG && (format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS)
        frames = promisedVorbisFrames (file);

    if (frames == noCount)
        return {};

    return frames;
}

bool oggStreamIsClosed (const juce::File& file)
{
    const auto header = lastOggPageHeader (file);
    return header.has_value() && isEndOfStream (*header);
}
}
