/*
 * Scores a processed signal against the clean one it should match, with plain and per-frame error
 * ratios, levels and an intelligibility score. The clean signal alone decides which frames count
 * as speech, pause or silence, so results for different processors cover the same stretches. The
 * delay is found and removed first with delayOf and aligned, since the other measures compare
 * equal indices. The functions share no state, and selfCheck runs several of them on inputs whose
 * outcome is known.
 */
#include "QualityMetrics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include <fftw3.h>

namespace QualityMetrics
{
    namespace
    {
        constexpr double pi = 3.14159265358979323846;
        // Floor for powers and error sums before a logarithm or division: a silent stretch reads
        // -200 dB instead of minus infinity.
        constexpr double tiny = 1.0e-20;
        constexpr double frameSeconds = 0.02;

        // Stops at the end of the signal, so samples past it count as zero.
        double energy (const Signal& s, size_t start, size_t length)
        {
            double total = 0.0;

            for (auto t = start; t < std::min (s.size(), start + length); ++t)
                total += s[t] * s[t];

            return total;
        }

        /** The starts of the 20 ms frames from `from` on, sorted by what the clean signal does there. */
        struct Frames
        {
            size_t length = 0;
            std::vector<size_t> speech, pauses;
        };

        // Works in two passes, because the thresholds hang on the loudest frame, which is known
        // only once every energy has been measured. A last stretch shorter than a frame is
        // dropped. At 48 kHz a frame is 960 samples.
        Frames classify (const Signal& clean, size_t from, double sampleRate)
        {
            Frames frames;
            frames.length = (size_t) (frameSeconds * sampleRate);
            std::vector<std::pair<size_t, double>> energies;

            for (auto start = from; start + frames.length <= clean.size(); start += frames.length)
                energies.emplace_back (start, energy (clean, start, frames.length));

            double loudest = 0.0;

            for (const auto& e : energies)
                loudest = std::max (loudest, e.second);

            for (const auto& [start, e] : energies)
            {
                // These are energy ratios: 1e-4 is 40 dB under the loudest frame and 1e-5 is 50 dB
                // under. Frames between the two go in neither list, so word edges and faint tails
                // blur neither measure. With an all-zero clean signal both lists stay empty, as
                // both tests are strict.
                if (e > loudest * 1.0e-4)
                    frames.speech.push_back (start);
                else if (e < loudest * 1.0e-5)
                    frames.pauses.push_back (start);
            }

            return frames;
        }

        // Averages power over all the frames together before taking the logarithm, so loud frames
        // weigh more than they would in a mean of dB values. With no frames the result is the -200
        // dB floor.
        double levelOver (const Signal& signal, const std::vector<size_t>& starts, size_t length)
        {
            double total = 0.0;

            for (auto start : starts)
                total += energy (signal, start, length);

            return 10.0 * std::log10 (std::max (tiny, total / (double) std::max<size_t> (1, starts.size() * length)));
        }

        /** 48 kHz (or any rate) to 10 kHz with a Kaiser-windowed sinc, cut off at 4.75 kHz. */
        Signal toTenKilohertz (const Signal& input, double sampleRate)
        {
            constexpr double outputRate = 10000.0;
            // Input samples per output sample, 4.8 at 48 kHz. It need not be whole, so the kernel
            // is read at fractional offsets. The kernel then reaches ceil (57.6) = 58 input
            // samples to either side.
            const auto step = sampleRate / outputRate;
            const auto cutoff = 0.95 * 0.5 * outputRate / sampleRate;   // cycles per input sample
            const auto halfLength = (int) std::ceil (12.0 * step);
            constexpr double beta = 8.0;

            // The modified Bessel function of order zero by its power series. Its argument here is
            // at most beta = 8, for which the terms have long become negligible by the thirtieth.
            const auto besselI0 = [] (double x) {
                double sum = 1.0, term = 1.0;

                for (int k = 1; k < 30; ++k)
                {
                    term *= (x / (2.0 * k)) * (x / (2.0 * k));
                    sum += term;
                }

                return sum;
            };

            // The kernel tabulated finely once, read with linear interpolation.
            constexpr int perSample = 512;
            // Two entries more than the span strictly needs: at the far edge the index is 2 *
            // halfLength * perSample, and the interpolation also reads the entry after it.
            std::vector<double> kernel ((size_t) (2 * halfLength * perSample + 2), 0.0);

            for (size_t i = 0; i < kernel.size(); ++i)
            {
                const auto offset = (double) i / perSample - halfLength;
                const auto x = 2.0 * cutoff * offset;
                // The limit at the centre, where the quotient would be 0 / 0.
                const auto sinc = std::abs (x) < 1.0e-12 ? 1.0 : std::sin (pi * x) / (pi * x);
                const auto r = offset / halfLength;
                const auto window = std::abs (r) < 1.0 ? besselI0 (beta * std::sqrt (1.0 - r * r)) / besselI0 (beta) : 0.0;
                // The factor 2 * cutoff brings the weights one output sample uses to a sum of
                // about 1, so the level survives the conversion.
                kernel[i] = 2.0 * cutoff * sinc * window;
            }

            const auto length = (size_t) ((double) input.size() / step);
            Signal output (length, 0.0);

            for (size_t n = 0; n < length; ++n)
            {
                const auto centre = (double) n * step;
                double sum = 0.0;

                // Visits just the input samples under the kernel. Those before the start or past
                // the end are left out, which treats them as silence.
                for (auto t = std::max (0L, (long) std::ceil (centre - halfLength));
                     t <= (long) (centre + halfLength) && t < (long) input.size(); ++t)
                {
                    // Distance from the kernel's left edge in table steps: an input sample right
                    // at the centre lands on halfLength * perSample, the peak.
                    const auto position = ((double) t - centre + halfLength) * perSample;
                    const auto index = std::min ((size_t) position, kernel.size() - 2);
                    const auto fraction = position - (double) index;
                    sum += input[(size_t) t] * (kernel[index] + fraction * (kernel[index + 1] - kernel[index]));
                }

                output[n] = sum;
            }

            return output;
        }

        // The window STOI frames with: a Hann of length N + 2 without its two zeros.
        std::vector<double> stoiWindow (int length)
        {
            std::vector<double> window ((size_t) length);

            for (int i = 0; i < length; ++i)
                window[(size_t) i] = 0.5 - 0.5 * std::cos (2.0 * pi * (i + 1) / (length + 1));

            return window;
        }

        /** Both signals without the frames where the clean one is more than 40 dB under its
        loudest frame, put back together by overlap-add. */
        std::pair<Signal, Signal> withoutSilentFrames (const Signal& x, const Signal& y, int frameLength, int hop)
        {
            const auto window = stoiWindow (frameLength);
            std::vector<double> energiesDb;
            std::vector<size_t> starts;

            for (size_t start = 0; start + (size_t) frameLength < x.size(); start += (size_t) hop)
            {
                double total = 0.0;

                for (int i = 0; i < frameLength; ++i)
                    total += std::pow (window[(size_t) i] * x[start + (size_t) i], 2.0);

                starts.push_back (start);
                // The small addend keeps a silent frame finite, at about -313 dB.
                energiesDb.push_back (20.0 * std::log10 (std::sqrt (total) + 2.2e-16));
            }

            const auto loudest = *std::max_element (energiesDb.begin(), energiesDb.end());
            std::vector<size_t> kept;

            // The loudest frame passes its own test, so at least one is kept. If the signal is
            // silent throughout, all frames tie with the loudest and all stay.
            for (size_t i = 0; i < starts.size(); ++i)
                if (energiesDb[i] > loudest - 40.0)
                    kept.push_back (starts[i]);

            const auto length = kept.empty() ? 0 : (kept.size() - 1) * (size_t) hop + (size_t) frameLength;
            Signal xs (length, 0.0), ys (length, 0.0);

            // Kept frames are laid down one hop apart whatever gap lay between them, which closes
            // the silences. Frames overlap by half, where the two windows add up to nearly 1, so
            // neighbouring frames rejoin at about their old level. Both signals use the positions
            // chosen from x, so they stay in step and equally long. Three kept frames with a hop
            // of 128 make 2 * 128 + 256 = 512 samples.
            for (size_t j = 0; j < kept.size(); ++j)
            {
                for (int i = 0; i < frameLength; ++i)
                {
                    xs[j * (size_t) hop + (size_t) i] += window[(size_t) i] * x[kept[j] + (size_t) i];
                    ys[j * (size_t) hop + (size_t) i] += window[(size_t) i] * y[kept[j] + (size_t) i];
                }
            }

            return { xs, ys };
        }

        /** Third-octave band magnitudes of each frame: bands[frame][band]. */
        std::vector<std::array<double, 15>> bandEnvelopes (const Signal& s, int frameLength, int hop, int fftSize, double rate)
        {
            constexpr int numBands = 15;
            constexpr double lowestCentre = 150.0;
            const auto window = stoiWindow (frameLength);
            const auto numBins = fftSize / 2 + 1;

            // Each band's bins: from the bin nearest its lower edge up to (not with) the one nearest its upper edge.
            std::array<std::pair<int, int>, numBands> bandBins;

            for (int k = 0; k < numBands; ++k)
            {
                // Bins lie rate / fftSize apart, 19.53 Hz here. For the first band the edges of
                // 133.6 and 168.4 Hz fall nearest to bins 7 and 9, so it sums bins 7 and 8. A
                // band's upper edge is computed as the next one's lower edge, so bands neither
                // overlap nor leave gaps.
                const auto nearest = [&] (double hz) {
                    auto best = 0;

                    for (int b = 1; b < numBins; ++b)
                        if (std::abs (b * rate / fftSize - hz) < std::abs (best * rate / fftSize - hz))
                            best = b;

                    return best;
                };

                bandBins[(size_t) k] = { nearest (lowestCentre * std::pow (2.0, (2.0 * k - 1.0) / 6.0)),
                                         nearest (lowestCentre * std::pow (2.0, (2.0 * k + 1.0) / 6.0)) };
            }

            auto* frame = fftw_alloc_real ((size_t) fftSize);
            auto* spectrum = fftw_alloc_complex ((size_t) numBins);
            // The plan is bound to these two buffers, so it is made once and each frame must be
            // written into the same memory before it is executed.
            const auto plan = fftw_plan_dft_r2c_1d (fftSize, frame, spectrum, FFTW_ESTIMATE);
            std::vector<std::array<double, numBands>> envelopes;
            std::vector<double> power ((size_t) numBins);

            // The strict test leaves out a frame that ends exactly at the last sample: 512 samples
            // give frames at 0 and 128 but not at 256. The framing in withoutSilentFrames follows
            // the same rule.
            for (size_t start = 0; start + (size_t) frameLength < s.size(); start += (size_t) hop)
            {
                // The window fills only the first half of the transform; the rest must be zero,
                // and fftw_alloc_real does not clear its memory.
                std::fill (frame, frame + fftSize, 0.0);

                for (int i = 0; i < frameLength; ++i)
                    frame[i] = window[(size_t) i] * s[start + (size_t) i];

                fftw_execute (plan);

                for (int b = 0; b < numBins; ++b)
                    power[(size_t) b] = spectrum[b][0] * spectrum[b][0] + spectrum[b][1] * spectrum[b][1];

                std::array<double, numBands> bands {};

                for (int k = 0; k < numBands; ++k)
                {
                    double total = 0.0;

                    for (int b = bandBins[(size_t) k].first; b < bandBins[(size_t) k].second; ++b)
                        total += power[(size_t) b];

                    bands[(size_t) k] = std::sqrt (total);
                }

                envelopes.push_back (bands);
            }

            // Memory from FFTW's allocators has to go back through fftw_free.
            fftw_destroy_plan (plan);
            fftw_free (spectrum);
            fftw_free (frame);
            return envelopes;
        }
    }

    // Takes the loudest second of the clean signal, tried every quarter second, and multiplies it
    // with the processed signal at each lag; the largest sum wins. The sum is signed, so an
    // inverted copy does not match. The processed signal must reach maxLag samples beyond the
    // chosen second.
    int delayOf (const Signal& clean, const Signal& processed, int maxLag, double sampleRate)
    {
        // One second of the clean signal's loudest stretch is enough to lock onto.
        const auto span = (size_t) sampleRate;
        const auto step = span / 4;
        size_t best = 0;
        double bestEnergy = -1.0;

        // Leaves maxLag samples free after the window, so that the shifted reads below stay inside
        // a processed signal as long as the clean one.
        for (size_t start = 0; start + span + (size_t) maxLag < clean.size(); start += step)
        {
            const auto e = energy (clean, start, span);

            if (e > bestEnergy)
            {
                bestEnergy = e;
                best = start;
            }
        }

        auto bestLag = 0;
        // Low enough that lag 0 is accepted even when its correlation is negative. On a tie the
        // smaller lag stays, as the test is strict.
        auto bestCorrelation = -1.0e300;

        for (int lag = 0; lag <= maxLag; ++lag)
        {
            double total = 0.0;

            for (auto t = best; t < best + span; ++t)
                total += clean[t] * processed[t + (size_t) lag];

            if (total > bestCorrelation)
            {
                bestCorrelation = total;
                bestLag = lag;
            }
        }

        return bestLag;
    }

    // With lag 2, the samples 0, 0, a, b become a, b, 0, 0. The lag must not be negative, as it is
    // cast to an unsigned type.
    Signal aligned (const Signal& processed, int lag, size_t length)
    {
        Signal result (length, 0.0);

        for (size_t t = 0; t < length && t + (size_t) lag < processed.size(); ++t)
            result[t] = processed[t + (size_t) lag];

        return result;
    }

    // Compares waveforms, so a mere change of gain or a leftover delay also counts as error.
    double snrDb (const Signal& clean, const Signal& processed, size_t from)
    {
        double signal = 0.0, error = 0.0;

        for (auto t = from; t < clean.size(); ++t)
        {
            signal += clean[t] * clean[t];
            error += (clean[t] - processed[t]) * (clean[t] - processed[t]);
        }

        // With an exact copy the error is held at the floor, which gives a very high but finite
        // figure.
        return 10.0 * std::log10 (signal / std::max (tiny, error));
    }

    double segmentalSnrDb (const Signal& clean, const Signal& processed, size_t from, double sampleRate)
    {
        const auto frames = classify (clean, from, sampleRate);
        double total = 0.0;

        for (auto start : frames.speech)
        {
            double signal = 0.0, error = 0.0;

            for (auto t = start; t < start + frames.length; ++t)
            {
                signal += clean[t] * clean[t];
                error += (clean[t] - processed[t]) * (clean[t] - processed[t]);
            }

            // The limits stop a few frames from ruling the mean: an exact frame counts 35 dB
            // rather than some hundred. Frames of 35 and 0 dB average to 17.5. A speech frame has
            // energy above zero, so the logarithm is finite.
            total += std::clamp (10.0 * std::log10 (signal / std::max (tiny, error)), -10.0, 35.0);
        }

        return total / (double) std::max<size_t> (1, frames.speech.size());
    }

    // Splits both signals into band envelopes, then correlates clean and processed envelopes over
    // 30 frames at a time in each band, and averages all the correlations. A frame step is 128
    // samples at 10 kHz, 12.8 ms, so 30 of them span 384 ms.
    double stoi (const Signal& clean, const Signal& processed, size_t from, double sampleRate)
    {
        constexpr int frameLength = 256, hop = 128, fftSize = 512, segment = 30;
        constexpr double rate = 10000.0;
        // 1 + 10^(15/20) is about 6.62, the most a processed envelope may exceed the clean one by,
        // as a factor.
        const auto clipping = 1.0 + std::pow (10.0, 15.0 / 20.0);

        // The lead-in goes before the resampling, so the filter cannot smear it into the part that
        // is scored.
        const auto cut = [&] (const Signal& s) { return Signal (s.begin() + (long) from, s.end()); };
        const auto [x, y] = withoutSilentFrames (toTenKilohertz (cut (clean), sampleRate),
                                                 toTenKilohertz (cut (processed), sampleRate), frameLength, hop);
        const auto xBands = bandEnvelopes (x, frameLength, hop, fftSize, rate);
        const auto yBands = bandEnvelopes (y, frameLength, hop, fftSize, rate);

        double total = 0.0;
        int count = 0;

        // Segments move on by one frame, so they overlap heavily: 100 envelopes give 71 segments
        // and 71 * 15 = 1065 correlations.
        for (size_t end = segment; end <= xBands.size(); ++end)
        {
            for (size_t band = 0; band < 15; ++band)
            {
                std::array<double, segment> xs, ys;

                for (size_t i = 0; i < (size_t) segment; ++i)
                {
                    xs[i] = xBands[end - segment + i][band];
                    ys[i] = yBands[end - segment + i][band];
                }

                const auto norm = [] (const std::array<double, segment>& v) { return std::sqrt (std::inner_product (v.begin(), v.end(), v.begin(), 0.0)); };
                // Gives the processed envelope the clean one's energy in this band and segment,
                // which is why the overall level does not matter. The addend avoids a division by
                // zero where the processed band is empty.
                const auto scale = norm (xs) / (norm (ys) + 2.2e-16);

                // Scaling must come first, as the limit is relative to the clean envelope at equal
                // energy. It bounds how far one badly disturbed frame can pull down a segment.
                for (size_t i = 0; i < (size_t) segment; ++i)
                    ys[i] = std::min (ys[i] * scale, xs[i] * clipping);

                const auto meanX = std::accumulate (xs.begin(), xs.end(), 0.0) / segment;
                const auto meanY = std::accumulate (ys.begin(), ys.end(), 0.0) / segment;

                for (size_t i = 0; i < (size_t) segment; ++i)
                {
                    xs[i] -= meanX;
                    ys[i] -= meanY;
                }

                // With the means gone this is the correlation coefficient. A band that does not
                // vary adds about 0 and is still counted.
                total += std::inner_product (xs.begin(), xs.end(), ys.begin(), 0.0) / (norm (xs) * norm (ys) + 2.2e-16);
                ++count;
            }
        }

        // Fewer than 30 envelopes form no segment, and the score is then 0.
        return total / std::max (1, count);
    }

    // The frames come from the clean signal and the level from the other one, so this reads what
    // noise remains where nobody speaks.
    double pauseLevelDb (const Signal& clean, const Signal& signal, size_t from, double sampleRate)
    {
        const auto frames = classify (clean, from, sampleRate);
        return levelOver (signal, frames.pauses, frames.length);
    }

    // Set beside the clean signal's own speech level, this shows whether a denoiser has turned the
    // speech down.
    double speechLevelDb (const Signal& clean, const Signal& signal, size_t from, double sampleRate)
    {
        const auto frames = classify (clean, from, sampleRate);
        return levelOver (signal, frames.speech, frames.length);
    }

    // Stops at the first check that fails. The clean signal must hold enough speech for at least
    // one STOI segment, otherwise the first check already fails.
    const char* selfCheck (const Signal& clean, size_t from, double sampleRate)
    {
        if (std::abs (stoi (clean, clean, from, sampleRate) - 1.0) > 1.0e-9)
            return "STOI of the clean speech against itself is not 1";

        if (std::abs (segmentalSnrDb (clean, clean, from, sampleRate) - 35.0) > 1.0e-9)
            return "the segmental SNR of the clean speech against itself is not its ceiling of 35 dB";

        // Speech plus itself scaled by 0.1 has an SNR of exactly 20 dB, and STOI ignores the level.
        Signal louder (clean);

        for (auto& s : louder)
            s *= 1.1;

        // The error is 0.1 times the signal, so the energy ratio is 100.
        if (std::abs (snrDb (clean, louder, from) - 20.0) > 1.0e-9)
            return "the SNR of a scaled copy is not 20 dB";

        if (std::abs (stoi (clean, louder, from, sampleRate) - 1.0) > 1.0e-9)
            return "STOI changes with the level";

        // More noise, lower scores.
        double lastStoi = 2.0, lastSegmental = 100.0;
        unsigned seed = 1;

        for (const auto amplitude : { 0.003, 0.01, 0.03 })
        {
            Signal noisy (clean);

            for (auto& s : noisy)
            {
                // Unsigned arithmetic wraps, and the seed is fixed, so each run adds the same
                // noise.
                seed = seed * 1664525u + 1013904223u;
                // The quotient lies in [0, 1), so the noise stays within half the amplitude to
                // either side: 0.0015 for 0.003.
                s += amplitude * ((double) seed / 4294967296.0 - 0.5);
            }

            const auto score = stoi (clean, noisy, from, sampleRate);
            const auto segmental = segmentalSnrDb (clean, noisy, from, sampleRate);

            // Written as a negation so that a NaN score fails as well.
            if (! (score < lastStoi && segmental < lastSegmental))
                return "STOI or the segmental SNR does not fall as the noise rises";

            lastStoi = score;
            lastSegmental = segmental;
        }

        return "";
    }
}
