#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** What a file's own container says about its length, read here because libsndfile does
    not pass it on: it shortens a WAV or AIFF file's length to the bytes present without
    saying so, reads an Ogg file cut at a page boundary as if it were whole, and stops at a
    damaged Ogg page as if the stream ended there.
*/
namespace ContainerLength
{
    /** The frames the header of a WAV (data chunk) or AIFF (COMM chunk) file promises, or
        the last page of an Ogg Vorbis file (its granule position, the count of frames up to
        its end). Empty for other formats, and where the header gives no count to hold the
        file to: 0 or 0xFFFFFFFF, the sizes a writer leaves when it streams and never comes
        back, or an Ogg file whose last page is not the end of its stream.
        @param format  the file's libsndfile format
    */
    std::optional<juce::int64> promisedFrames (const juce::File& file, int format);

    /** True if the file's last Ogg page carries the end-of-stream flag, which a writer sets
        on the final page and a cut file lacks. */
    bool oggStreamIsClosed (const juce::File& file);
}
