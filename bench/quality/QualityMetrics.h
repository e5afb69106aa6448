#pragma once

#include <cstddef>
#include <vector>

/** How close a denoised signal comes to the clean speech it was made from. Every measure
    takes the clean signal and the processed one already aligned to it, sample for sample,
    and looks only at samples from `from` on (after the noise-only lead-in).
*/
namespace QualityMetrics
{
    using Signal = std::vector<double>;

    /** The lag (0..maxLag samples) by which `processed` trails `clean` most closely. */
    int delayOf (const Signal& clean, const Signal& processed, int maxLag, double sampleRate);

    /** `processed` moved earlier by lag samples, padded with silence, as long as `clean`. */
    Signal aligned (const Signal& processed, int lag, size_t length);

    /** Signal-to-noise ratio in dB, the error being everything that is not the clean signal. */
    double snrDb (const Signal& clean, const Signal& processed, size_t from);

    /** The mean over 20 ms frames with speech (within 40 dB of the loudest) of each frame's
        SNR, each held to -10..35 dB. */
    double segmentalSnrDb (const Signal& clean, const Signal& processed, size_t from, double sampleRate);

    /** Short-time objective intelligibility (Taal, Hendriks, Heusdens and Jensen, 2011): 10 kHz,
        silent frames removed, 15 third-octave bands from 150 Hz, 384 ms segments, clipping at
        -15 dB SDR; 1 for the clean signal itself. */
    double stoi (const Signal& clean, const Signal& processed, size_t from, double sampleRate);

    /** Level in dBFS of `signal` over the 20 ms frames where `clean` pauses (more than 50 dB
        under its loudest frame), or over the frames with speech. */
    double pauseLevelDb (const Signal& clean, const Signal& signal, size_t from, double sampleRate);
    double speechLevelDb (const Signal& clean, const Signal& signal, size_t from, double sampleRate);

    /** Checks the measures against values known in closed form; returns an empty string, or
        what failed. */
    const char* selfCheck (const Signal& clean, size_t from, double sampleRate);
}
