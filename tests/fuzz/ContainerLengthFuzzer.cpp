// Hands whatever bytes libFuzzer makes to the renderer's reader of container lengths, as the
// file of every format it reads a length from, as a hostile or damaged file reaches it. Besides
// the sanitizers' reports (a read past a buffer, an overflow, a walk that never ends, which
// libFuzzer's time limit catches), it is a fault (abort, so that libFuzzer keeps the input) if
// a promised length is below 1 frame, which the reader promises never to give.
#include "ContainerLength.h"

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>

namespace
{
    // The formats as libsndfile reports them; the encoding matters for Ogg only.
    constexpr int formats[] { SF_FORMAT_WAV | SF_FORMAT_PCM_16, SF_FORMAT_WAVEX | SF_FORMAT_FLOAT,
                              SF_FORMAT_RF64 | SF_FORMAT_PCM_24, SF_FORMAT_W64 | SF_FORMAT_IMA_ADPCM,
                              SF_FORMAT_AIFF | SF_FORMAT_PCM_16, SF_FORMAT_AU | SF_FORMAT_ULAW,
                              SF_FORMAT_OGG | SF_FORMAT_VORBIS, SF_FORMAT_FLAC | SF_FORMAT_PCM_16 };
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    for (const auto format : formats)
    {
        juce::MemoryInputStream stream (data, size, false);

        if (const auto frames = ContainerLength::promisedFrames (stream, format); frames.has_value() && *frames < 1)
        {
            std::fprintf (stderr, "container fuzzer: format 0x%x promised %lld frames\n", format, static_cast<long long> (*frames));
            std::abort();
        }
    }

    juce::MemoryInputStream stream (data, size, false);
    ContainerLength::oggStreamIsClosed (stream);
    return 0;
}
