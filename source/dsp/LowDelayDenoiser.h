#pragma once

#include "dsp/NodeCurve.h"
#include "dsp/NoiseTracker.h"
#include "dsp/RealFft.h"

#include <array>
#include <vector>

/** The enhanced denoiser: the resolution of a frame twice the delay, at the delay of one.

    Every hop (a quarter of the delay N) the last 2N samples are analysed with a Hann window,
    and each of the N + 1 bins gets a Wiener gain from its a-priori SNR against the noise
    estimate (decision-directed), floored by the range. The gains become a linear-phase FIR of
    2N - 1 taps (their impulse response, Hann-tapered, which smooths them across frequency),
    centred N - 1 samples back; the filter of each hop is applied to the samples of that hop,
    one sample behind the input, so every sample leaves exactly N samples after it entered and
    only input that has arrived is ever used.

    The noise estimate is the threshold curve less its margin; with tracking on it follows the
    noise from there while the audio plays (NoiseTracker). Above 4.5 kHz the gains are taken
    against that estimate 2 dB higher, and the DC bin's gain is judged by the mean power of
    the bins around it.

    Powers are kept in the scale of the plain denoiser's displayed levels, for noise: a noise
    reads the same power per bin in both (a steady sine reads 3 dB more here).

    Threads: `prepare` on the set-up thread; all else on the audio thread, without allocating.
*/
class LowDelayDenoiser
{
public:

    /** @param delay  N: the latency in samples, a power of two of at least 4 */
    void prepare (double sampleRate, int numChannels, int delay);

    /** The noise estimate from the curve: each bin's curve level less marginDb. Only a
        change of curve, margin or range redraws it, and a redrawn curve restarts tracking
        from it.
    */
    void setCurve (const float* nodeDb, float marginDb, float rangeDb) noexcept;

    /** Keeps a channel's history current while the other engine makes the output. */
    void remember (int channel, const float* samples, int numSamples) noexcept;

    /** The channel's last `count` input samples (at most 2N), oldest first. */
    const float* getLatest (int channel, int count) const noexcept
    {
        const auto& state = channels[(size_t) channel];
        return state.history.data() + state.historyPos + historySize + 1 - count;
    }

    /** Takes over a channel mid-hop from its history alone: the a-priori SNR memory is
        forgotten and the filter is a plain delay until the next analysis.
    */
    void resume (int channel) noexcept;

    /** The next output sample of a channel for its next input. Call `analyse` right after
        every hop-th sample.
    */
    float next (int channel, float input) noexcept
    {
        auto& state = channels[(size_t) channel];
        const auto* newest = state.history.data() + state.historyPos + historySize;
        const auto phase = state.hopPhase;

        // The taps that reach samples of this hop, which arrived after the hop's filter was
        // made: the filter is symmetric, so its last taps, read forwards, meet them in order.
        const auto output = state.pending[(size_t) phase]
                          + dotProduct (state.taps.data() + numTaps - phase, newest + 1 - phase, phase);

        push (state, input);
        ++state.hopPhase;
        return output;
    }

    /** Analyses the channel's last frame and makes the filter for its next hop.

        @param enabled   false makes the filter a plain delay
        @param tracking  whether the noise estimate follows the audio
    */
    void analyse (int channel, bool enabled, bool tracking) noexcept;

    int getHopSize() const noexcept { return hopSize; }

    /** The last analysed frame of a channel: N + 1 interleaved re, im pairs from DC up, whose
        squared magnitude times `getPowerScale` is each bin's power. */
    const float* getSpectrum (int channel) const noexcept { return channels[(size_t) channel].spectrum.get(); }
    float getPowerScale() const noexcept { return powerScale; }

    /** A channel's last frame's power and gain at the plain denoiser's bins (every second bin
        here, the same frequencies). */
    float getDisplayPower (int channel, int displayBin) const noexcept { return channels[(size_t) channel].power[2 * (size_t) displayBin]; }
    float getDisplayGain (int channel, int displayBin) const noexcept { return channels[(size_t) channel].gain[2 * (size_t) displayBin]; }

    /** A channel's noise estimate at the plain denoiser's bins, as a power. */
    float getDisplayNoise (int channel, int displayBin) const noexcept { return channels[(size_t) channel].noise[2 * (size_t) displayBin]; }

private:

    struct ChannelState
    {
        /** Every sample is written twice, historySize apart, so that the last historySize
            samples always lie in one unbroken run, ending with the newest at
            historyPos + historySize. */
        std::vector<float> history;
        int historyPos = 0;

        /** The same, newest first: the newest at reversedPos, older ones after it. */
        std::vector<float> reversed;
        int reversedPos = 0;
        int hopPhase = 0;

        std::vector<float> taps;         // 2N - 1, the filter of the current hop
        std::vector<float> pending;      // hop: each sample's output from the samples before the hop
        std::vector<float> cleanPower;   // N + 1: the last frame's estimated speech power
        std::vector<float> gain;         // N + 1
        std::vector<float> noise;        // N + 1: the noise estimate in use
        std::vector<float> power;        // N + 1: the last frame's power
        RealFft::Buffer frame, spectrum, filterSpectrum;
        NoiseTracker tracker;
        bool tracked = false;
    };

    int delaySamples = 0;
    int frameSize = 0;
    int hopSize = 0;
    int numBins = 0;
    int numTaps = 0;
    int historySize = 0;
    float powerScale = 1.0f;
    float lowestGain = 0.0f;   // the Wiener gain at the lowest a-priori SNR

    RealFft fft;
    std::vector<float> window;
    std::vector<float> taper;   // the taps' Hann taper, with the inverse transform's 1/size
    std::vector<NodeSpan> binSpans;
    std::vector<float> noiseWeight;   // N + 1: what each bin's gain takes the noise estimate times
    std::vector<float> curveNoise;    // N + 1: the noise the curve gives
    std::vector<float> judgedPower;   // N + 1: the powers the gains are computed from
    float rangeGain = 1.0f;
    std::array<float, nodeFrequencies.size()> curveNodeDb {};
    float curveMarginDb = 0.0f;
    float curveRangeDb = 0.0f;
    bool curveIsCurrent = false;
    std::vector<ChannelState> channels;

    void makeFilter (ChannelState& state) noexcept;

    void push (ChannelState& state, float input) const noexcept
    {
        const auto mask = historySize - 1;
        state.historyPos = (state.historyPos + 1) & mask;
        state.history[(size_t) state.historyPos] = input;
        state.history[(size_t) (state.historyPos + historySize)] = input;

        state.reversedPos = (state.reversedPos + mask) & mask;
        state.reversed[(size_t) state.reversedPos] = input;
        state.reversed[(size_t) (state.reversedPos + historySize)] = input;
    }

    /** The sum of taps[k] * (a[k] + b[k]): a symmetric filter's pairs of taps, each once. */
    static float foldedDotProduct (const float* taps, const float* a, const float* b, int size) noexcept
    {
        float sums[8] {};
        auto i = 0;

        for (; i + 8 <= size; i += 8)
            for (int k = 0; k < 8; ++k)
                sums[k] += taps[i + k] * (a[i + k] + b[i + k]);

        auto total = ((sums[0] + sums[4]) + (sums[1] + sums[5])) + ((sums[2] + sums[6]) + (sums[3] + sums[7]));

        for (; i < size; ++i)
            total += taps[i] * (a[i] + b[i]);

        return total;
    }

    /** Written with eight independent sums, which the compiler keeps in vector registers. */
    static float dotProduct (const float* a, const float* b, int size) noexcept
    {
        float sums[8] {};
        auto i = 0;

        for (; i + 8 <= size; i += 8)
            for (int k = 0; k < 8; ++k)
                sums[k] += a[i + k] * b[i + k];

        auto total = ((sums[0] + sums[4]) + (sums[1] + sums[5])) + ((sums[2] + sums[6]) + (sums[3] + sums[7]));

        for (; i < size; ++i)
            total += a[i] * b[i];

        return total;
    }
};
