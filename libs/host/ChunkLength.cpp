#include "ChunkLength.h"

using ChunkLength::streamedSize;

namespace
{
    constexpr auto largestCount = static_cast<juce::uint64> (std::numeric_limits<juce::int64>::max());

    // The WAV format tags whose data's size says how many frames it holds.
    enum FormatTag : juce::uint16
    {
        pcm = 0x0001,
        msAdpcm = 0x0002,
        ieeeFloat = 0x0003,
        aLaw = 0x0006,
        muLaw = 0x0007,
        imaAdpcm = 0x0011,
        gsm610 = 0x0031,
        extensible = 0xfffe
    };

    bool isBlockCodec (juce::uint16 tag) { return tag == imaAdpcm || tag == msAdpcm || tag == gsm610; }

    bool hasId (const char* id, const char* expected) { return std::memcmp (id, expected, 4) == 0; }

    /** Reads a container's fields in its byte order. */
    struct FieldReader
    {
        juce::InputStream& stream;
        bool bigEndian;

        juce::uint16 u16() { return static_cast<juce::uint16> (bigEndian ? stream.readShortBigEndian() : stream.readShort()); }
        juce::uint32 u32() { return static_cast<juce::uint32> (bigEndian ? stream.readIntBigEndian() : stream.readInt()); }
        juce::uint64 u64() { return static_cast<juce::uint64> (bigEndian ? stream.readInt64BigEndian() : stream.readInt64()); }
    };

    /** What a WAV-family file says before its audio. A count of 0 is one it does not give. */
    struct WaveFacts
    {
        juce::uint16 tag = 0, blockAlign = 0, samplesPerBlock = 0;
        juce::uint64 factFrames = 0, dataBytes = 0;
    };

    void readFormat (FieldReader& in, juce::uint64 size, WaveFacts& facts)
    {
        if (size < 16)
            return;

        facts.tag = in.u16();
        in.stream.skipNextBytes (2 + 4 + 4);   // channels, sample rate, bytes per second
        facts.blockAlign = in.u16();

        if (size < 20)
            return;

        in.stream.skipNextBytes (2 + 2);   // bits per sample, the size of the extension
        const auto firstExtension = in.u16();

        if (facts.tag == extensible && size >= 40)
        {
            in.stream.skipNextBytes (4);                                  // the channel mask
            facts.tag = static_cast<juce::uint16> (in.u32() & 0xffffu);   // the sub-format GUID starts with the tag
        }
        else if (isBlockCodec (facts.tag))
        {
            facts.samplesPerBlock = firstExtension;
        }
    }

    /** The product, or the largest count if it would not fit. */
    juce::uint64 timesOrLargest (juce::uint64 a, juce::uint64 b)
    {
        return b != 0 && a > largestCount / b ? largestCount : a * b;
    }

    std::optional<juce::int64> framesOf (const WaveFacts& facts)
    {
        if (facts.dataBytes == 0)
            return {};

        juce::uint64 frames = 0;

        if (facts.tag == pcm || facts.tag == ieeeFloat || facts.tag == aLaw || facts.tag == muLaw)
        {
            if (facts.blockAlign != 0)
                frames = facts.dataBytes / facts.blockAlign;
        }
        else if (isBlockCodec (facts.tag))
        {
            // Each block holds a fixed number of frames, and the fact chunk the count the
            // writer gave, which the last block may pad past. libsndfile decodes at least the
            // whole blocks' frames, and at least the fact chunk's of a whole file: the smaller
            // of the two it knows is the promise.
            const auto wholeBlocks = facts.blockAlign != 0 && facts.samplesPerBlock != 0
                                       ? timesOrLargest (facts.dataBytes / facts.blockAlign, facts.samplesPerBlock)
                                       : 0;
            frames = wholeBlocks == 0 || facts.factFrames == 0 ? std::max (wholeBlocks, facts.factFrames)
                                                               : std::min (wholeBlocks, facts.factFrames);
        }

        if (frames == 0)
            return {};

        return static_cast<juce::int64> (std::min (frames, largestCount));
    }

    constexpr juce::uint8 wave64Suffix[12] { 0xf3, 0xac, 0xd3, 0x11, 0x8c, 0xd1, 0x00, 0xc0, 0x4f, 0x8e, 0xdb, 0x8a };
    constexpr juce::uint8 wave64RiffSuffix[12] { 0x2e, 0x91, 0xcf, 0x11, 0xa5, 0xd6, 0x28, 0xdb, 0x04, 0xc1, 0x00, 0x00 };

    /** Wave64 names its chunks with GUIDs that begin with RIFF's four letters. */
    bool isWave64Id (const juce::uint8* guid, const char* name, const juce::uint8* suffix = wave64Suffix)
    {
        return std::memcmp (guid, name, 4) == 0 && std::memcmp (guid + 4, suffix, 12) == 0;
    }
}

namespace ChunkLength
{
    std::optional<juce::int64> riffFrames (juce::InputStream& stream, bool bigEndian, bool has64BitSizes)
    {
        FieldReader in { stream, bigEndian };
        WaveFacts facts;
        juce::uint64 ds64DataBytes = 0, ds64Frames = 0;

        while (stream.getNumBytesRemaining() >= 8)
        {
            char id[4] {};
            stream.read (id, 4);
            const auto size = in.u32();
            const auto dataStart = stream.getPosition();

            // RF64 leaves 0xFFFFFFFF where a count outgrows 32 bits, and gives it in ds64.
            const auto orDs64 = [has64BitSizes] (juce::uint32 value, juce::uint64 fromDs64) -> juce::uint64 {
                return has64BitSizes && value == streamedSize ? fromDs64 : value;
            };

            if (hasId (id, "ds64") && has64BitSizes && size >= 24)
            {
                in.u64();   // the RIFF size
                ds64DataBytes = in.u64();
                ds64Frames = in.u64();
            }
            else if (hasId (id, "fmt "))
            {
                readFormat (in, size, facts);
            }
            else if (hasId (id, "fact") && size >= 4)
            {
                facts.factFrames = orDs64 (in.u32(), ds64Frames);
            }
            else if (hasId (id, "data"))
            {
                // A writer that streams leaves 0 or 0xFFFFFFFF, which promise nothing.
                facts.dataBytes = orDs64 (size, ds64DataBytes);
                return facts.dataBytes == streamedSize ? std::nullopt : framesOf (facts);
            }

            // Chunks are padded to an even length.
            if (! stream.setPosition (dataStart + size + (size & 1u)))
                break;
        }

        return {};
    }

    std::optional<juce::int64> wave64Frames (juce::InputStream& stream)
    {
        constexpr int headerSize = 16 + 8;
        FieldReader in { stream, false };
        WaveFacts facts;
        juce::uint8 guid[16] {};

        stream.read (guid, 16);

        if (! isWave64Id (guid, "riff", wave64RiffSuffix))
            return {};

        in.u64();   // the file's size
        stream.read (guid, 16);

        if (! isWave64Id (guid, "wave"))
            return {};

        while (stream.getNumBytesRemaining() >= headerSize)
        {
            const auto chunkStart = stream.getPosition();
            stream.read (guid, 16);
            const auto size = in.u64();   // the header included

            if (size < headerSize)
                break;

            const auto bodySize = size - headerSize;

            if (isWave64Id (guid, "fmt "))
                readFormat (in, bodySize, facts);
            else if (isWave64Id (guid, "fact") && bodySize >= 8)
                facts.factFrames = in.u64();
            else if (isWave64Id (guid, "data"))
            {
                facts.dataBytes = bodySize;
                return framesOf (facts);
            }

            // Chunks start at multiples of 8 bytes. A size past the end is a damaged file, and
            // one near 2^64 would wrap the sum round.
            const auto available = static_cast<juce::uint64> (stream.getTotalLength() - chunkStart);

            if (size > available || ! stream.setPosition (chunkStart + static_cast<juce::int64> ((size + 7) & ~juce::uint64 { 7 })))
                break;
        }

        return {};
    }

    std::optional<juce::int64> aiffFrames (juce::InputStream& stream, bool isAifc)
    {
        FieldReader in { stream, true };

        while (stream.getNumBytesRemaining() >= 8)
        {
            char id[4] {};
            stream.read (id, 4);
            const auto size = in.u32();
            const auto dataStart = stream.getPosition();

            if (hasId (id, "COMM") && size >= 8)
            {
                in.u16();   // the channel count
                const auto frames = in.u32();
                char compression[4] { 'N', 'O', 'N', 'E' };

                if (isAifc && size >= 22)
                {
                    stream.skipNextBytes (2 + 10);   // the sample size and rate
                    stream.read (compression, 4);
                }

                if (frames == 0 || frames == streamedSize)
                    return {};

                // IMA 4:1 counts packets of 64 frames, not frames.
                return static_cast<juce::int64> (frames) * (hasId (compression, "ima4") ? 64 : 1);
            }

            if (! stream.setPosition (dataStart + size + (size & 1u)))
                break;
        }

        return {};
    }
}
