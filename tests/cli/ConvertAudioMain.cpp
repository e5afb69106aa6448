// Writes an audio file again in a container and encoding libsndfile writes and sox does not
// (AIFC with GSM 6.10, RF64), for the renderer's tests of the files it reads.
//
//     tarvelo-convert-audio input output container encoding
//
// container: wav, aiff, au, w64 or rf64; encoding: pcm16, float, ima-adpcm, ms-adpcm or gsm.
#include <sndfile.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
    struct Name
    {
        const char* name;
        int format;
    };

    constexpr Name containers[] { { "wav", SF_FORMAT_WAV }, { "aiff", SF_FORMAT_AIFF }, { "au", SF_FORMAT_AU }, { "w64", SF_FORMAT_W64 }, { "rf64", SF_FORMAT_RF64 } };
    constexpr Name encodings[] { { "pcm16", SF_FORMAT_PCM_16 }, { "float", SF_FORMAT_FLOAT }, { "ima-adpcm", SF_FORMAT_IMA_ADPCM }, { "ms-adpcm", SF_FORMAT_MS_ADPCM }, { "gsm", SF_FORMAT_GSM610 } };

    template <size_t size>
    int lookUp (const Name (&names)[size], const char* name)
    {
        for (const auto& entry : names)
            if (std::strcmp (entry.name, name) == 0)
                return entry.format;

        return 0;
    }

    int fail (const char* what, SNDFILE* file)
    {
        std::fprintf (stderr, "tarvelo-convert-audio: %s: %s\n", what, sf_strerror (file));
        return 1;
    }
}

int main (int argc, char** argv)
{
    if (argc != 5 || lookUp (containers, argv[3]) == 0 || lookUp (encodings, argv[4]) == 0)
    {
        std::fprintf (stderr, "usage: tarvelo-convert-audio input output wav|aiff|au|w64|rf64 pcm16|float|ima-adpcm|ms-adpcm|gsm\n");
        return 2;
    }

    SF_INFO inputInfo {};
    auto* input = sf_open (argv[1], SFM_READ, &inputInfo);

    if (input == nullptr)
        return fail (argv[1], nullptr);

    SF_INFO outputInfo {};
    outputInfo.format = lookUp (containers, argv[3]) | lookUp (encodings, argv[4]);
    outputInfo.channels = inputInfo.channels;
    outputInfo.samplerate = inputInfo.samplerate;
    auto* output = sf_open (argv[2], SFM_WRITE, &outputInfo);

    if (output == nullptr)
        return fail (argv[2], nullptr);

    std::vector<float> frames (static_cast<size_t> (4096 * inputInfo.channels));

    for (sf_count_t got; (got = sf_readf_float (input, frames.data(), 4096)) > 0;)
        if (sf_writef_float (output, frames.data(), got) != got)
            return fail (argv[2], output);

    sf_close (input);
    return sf_close (output) == 0 ? 0 : fail (argv[2], nullptr);
}
