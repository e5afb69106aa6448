#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The frames promised by the chunked containers, for ContainerLength: the WAV family (RIFF
    and RIFX, RF64 and its broadcast twin BW64, Sony's Wave64), which share the format chunk
    whose encoding says how bytes become frames, and AIFF and AIFC.
*/
namespace ChunkLength
{
    /** The 32-bit size a writer leaves when it streams and never comes back to fill it in. */
    inline constexpr juce::uint32 streamedSize = 0xffffffffu;

    /** A RIFF, RIFX, RF64 or BW64 file, with the stream just past its 12-byte header.
        @param bigEndian      RIFX's sizes and fields are big-endian
        @param has64BitSizes  RF64 and BW64 keep the real sizes in a ds64 chunk, for the chunks
                              whose 32-bit size reads 0xFFFFFFFF
    */
    std::optional<juce::int64> riffFrames (juce::InputStream& stream, bool bigEndian, bool has64BitSizes);

    /** A Wave64 file, with the stream at its start. */
    std::optional<juce::int64> wave64Frames (juce::InputStream& stream);

    /** An AIFF or AIFC file, with the stream just past its 12-byte header. */
    std::optional<juce::int64> aiffFrames (juce::InputStream& stream, bool isAifc);
}
