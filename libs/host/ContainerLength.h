#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What a file's own container says about its length, read here because libsndfile does
    not pass it on: it shortens a WAV, AIFF, AU, Wave64 or RF64 file's length to the bytes
    present without saying so, reads an Ogg file cut at a page boundary as if it were whole,
    and stops at a damaged Ogg page as if the stream ended there.

    Every count comes from bytes a hostile file chooses, so nothing here trusts a size to
    fit the file, to move a walk forwards or to fit in the arithmetic.
*/
namespace ContainerLength
{
    /** The frames the header of the file promises: a WAV, RF64 or Wave64 file's data chunk
        (for the block codecs, IMA and MS ADPCM and GSM 6.10, its whole blocks and its fact
        chunk), an AIFF or AIFC file's COMM chunk, an AU file's header, or the last page of an
        Ogg Vorbis file (its granule position, the count of frames up to its end).
        Empty for other formats, and where the header gives no count to hold the file to:
        0 or 0xFFFFFFFF, the sizes a writer leaves when it streams and never comes back, an
        encoding whose frames it does not say, or an Ogg file whose last page is not the end
        of its stream. A count it gives is never below 1.
        @param file    the whole file, from its start
        @param format  the file's libsndfile format
    */
    std::optional<juce::int64> promisedFrames (juce::InputStream& file, int format);

    /** True if the file's last Ogg page carries the end-of-stream flag, which a writer sets
        on the final page and a cut file lacks. */
    bool oggStreamIsClosed (juce::InputStream& file);
}
