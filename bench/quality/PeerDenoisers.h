#pragma once

#include <vector>

/** The peers the quality benchmark measures Tarvelo's denoiser beside, each driven through its
    own library (Debian's packages, installed only by tools/denoise-quality), mono at 48 kHz, in
    10 ms frames, in its best setting for these inputs.
*/
namespace PeerDenoisers
{
    /** The preprocessor of the Speex DSP library: denoising on, suppression -30 dB, nothing else. */
    std::vector<double> speexPreprocess (const std::vector<double>& input, double sampleRate);

    /** WebRTC's audio processing with only its noise suppressor, at its lowest level: at 48 kHz
        it splits the signal into bands whose recombination changes the waveform (its SNR stays
        near 13 dB at every level), and the lowest level gives it the best SNR and STOI here. */
    std::vector<double> webrtcNoiseSuppression (const std::vector<double>& input, double sampleRate);
}
