#pragma once

#include "dsp/LowDelayDenoiser.h"
#include "dsp/NodeCurve.h"
#include "dsp/NoiseCapture.h"
#include "dsp/RealFft.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** How SpectralDenoiser finds and attenuates the noise. Both modes have the same latency. */
enum class DenoiserMode
{
    /** Each bin of the frame is lowered by its distance under the curve, capped by the range. */
    classic,

    /** A frame twice as long, Wiener gains against the noise the curve gives, applied as a
        linear-phase filter (LowDelayDenoiser). */
    enhanced
};

struct DenoiserOptions
{
    DenoiserMode mode = DenoiserMode::classic;

    /** Enhanced only: whether the noise estimate follows the noise while the audio plays. */
    bool trackNoise = false;

    /** Enhanced only: how far the curve lies above the noise it stands for, in dB. */
    float curveMarginDb = 0.0f;
};

/** A short-time Fourier transform noise reducer.

    Every hop (a quarter frame) each channel's last frame is windowed and
    transformed; each bin whose smoothed level lies below the threshold curve
    drawn through the 16 nodes is lowered by as many dB as it lies below, never
    by more than the range; the smoothed bin gains are applied and the frames
    are resynthesised by overlap-add. The output is the input delayed by
    exactly `fftSize` samples.

    Threads: `prepare` runs on the host's set-up thread and never overlaps
    `process`, which runs on the audio thread. The feed (`sampleRate`,
    `fftSize`, `numBins`, `spectrumDb`, `gainDb`, `numPublishedBins`) may be
    read from any thread at any time, also while `prepare` runs: the two
    arrays are allocated once by the constructor and never move, so a reader
    that reads `numPublishedBins` (or `numBins`) first and then that many
    entries never indexes past them. A reader may see a mix of two frames, or
    of the old and new rates across a `prepare`.
*/
class SpectralDenoiser
{
public:

    /** The largest frame used: every rate up to 768 kHz gets its natural
        frame; higher rates are clamped to this one.
    */
    static constexpr int maxFftOrder = 11;
    static constexpr int maxFftSize = 1 << maxFftOrder;
    static constexpr int maxNumBins = maxFftSize / 2 + 1;

    /** The most bins a capture is given: the enhanced mode's frames are twice as long. */
    static constexpr int maxCaptureBins = maxFftSize + 1;

    /** The smallest frame that still has a hop of one sample; rates below
        about 1334 Hz, whose natural frame would be shorter, get this one.
    */
    static constexpr int minFftOrder = 2;

    static constexpr int numNodes = static_cast<int> (nodeFrequencies.size());

    /** What the feed reads while nothing has been analysed yet (the level: LevelMaths::displayFloorDb). */
    static constexpr float idleGainDb = 0.0f;

    SpectralDenoiser();

    /** Sizes and resets everything for the given rate; afterwards `fftSize`
        is the latency in samples. Allocates; never call it while `process`
        runs.
    */
    void prepare (double newSampleRate, int numChannels);

    /** Denoises the first min(prepared, buffer) channels in place, delaying
        them by `fftSize` samples; further channels are left untouched. Before
        the first `prepare` the buffer is left as it is.

        Input samples that are not audio (NaN, infinities, magnitudes past
        LevelMaths::largestSample) are taken as 0, so that one bad sample cannot
        leave a bin's smoothed level non-finite or overflowed for good.

        @param enabled  false keeps the transform (delay and feed) running but
                        lets every bin gain recover to unity
        @param nodeDb   16 threshold levels in dB, node 1 first
        @param rangeDb  the largest attenuation in dB (0 or more)
        @param capture  if not null, given every analysed frame of every channel while a
                        capture runs, in the scale of `spectrumDb` (its power is the
                        displayed level's square, for noise); in the enhanced mode the frames
                        are twice `fftSize` long; the audio is the same either way
        @param options  the mode; a change of mode crossfades frame by frame over one
                        frame, with the delay unchanged
    */
    void process (juce::AudioBuffer<float>& buffer, bool enabled, const float* nodeDb, float rangeDb,
                  NoiseCapture* capture = nullptr, const DenoiserOptions& options = {}) noexcept;

    /** The threshold the curve gives at a bin of the prepared frame: linear in
        dB over log-frequency between nodes, flat below node 1 and above node 16.
    */
    float getThresholdDb (int bin, const float* nodeDb) const noexcept;

private:

    struct ChannelState
    {
        std::vector<float> inputRing;
        std::vector<float> outputRing;
        std::vector<float> smoothedMagnitude;
        std::vector<float> binGain;

        /** While the mode changes: how much of each sample in `outputRing` the plain
            frames have made; the enhanced output makes the rest. */
        std::vector<float> overlapWeight;
        RealFft::Buffer frame;
        RealFft::Buffer spectrum;

        /** Where the next input sample goes: the oldest sample of `inputRing`
            and the next one to be read from `outputRing`.
        */
        int writePos = 0;
        int hopCounter = 0;
    };

public:

    //==============================================================================
    /** The rate given to the last `prepare`; 44100 before the first. */
    std::atomic<double> sampleRate { 44100.0 };

    /** The frame length N, a power of two, and the latency in samples. */
    std::atomic<int> fftSize { 128 };

private:

    int hopSize = 32;

public:

    /** Bins of the frame, DC to Nyquist: N/2 + 1. Bin k lies at
        `sampleRate` * k / `fftSize` Hz.
    */
    std::atomic<int> numBins { 65 };

private:

    RealFft fft;
    std::vector<float> window;
    float magnitudeScale = 1.0f;
    float olaGain = 1.0f;
    float olaWeight = 1.0f;   // olaGain without the transform's scale: a frame's share of a sample per window unit
    std::vector<int> binLowNode;
    std::vector<int> binHighNode;
    std::vector<float> binNodeFraction;

    // The curve and range as linear magnitudes, redrawn only when the
    // parameters move, so no frame needs a logarithm to compare against them.
    std::vector<float> binThreshold;
    float rangeGain = 1.0f;
    std::array<float, numNodes> curveNodeDb {};
    float curveRangeDb = 0.0f;
    bool curveIsCurrent = false;
    float magnitudeSmoothing = 0.0f;
    float gainAttack = 0.0f;
    float gainRelease = 0.0f;
    std::vector<ChannelState> channels;

    LowDelayDenoiser enhanced;

    // Which engine makes the output; the two between are crossfades, for `fadeLeft` samples more.
    enum class Engine
    {
        classic,
        toEnhanced,
        enhanced,
        toClassic
    };
    Engine engine = Engine::classic;
    bool engineChosen = false;   // the first block after a prepare starts in its mode, with no crossfade
    int fadeLeft = 0;

public:

    /** Smoothed input level of channel 0 per bin, in dB (floored at -160).
        Sized for the largest frame, so that it never moves under a reader.
    */
    std::array<std::atomic<float>, maxNumBins> spectrumDb;

    /** Gain applied to channel 0 per bin, in dB (0 or negative). */
    std::array<std::atomic<float>, maxNumBins> gainDb;

    /** How many leading entries of `spectrumDb` and `gainDb` belong to the
        prepared frame: 0 until the first `prepare` (nothing is published
        then), `numBins` afterwards. Entries past it read the idle values.
    */
    std::atomic<int> numPublishedBins { 0 };

    /** The enhanced mode's tracked noise estimate of channel 0 per bin, in dB on the scale
        of `spectrumDb`; valid while `noiseTracked` is true (the estimate is followed).
    */
    std::array<std::atomic<float>, maxNumBins> noiseDb;
    std::atomic<bool> noiseTracked { false };

private:

    void resetFeed() noexcept;
    void updateCurve (const float* nodeDb, float rangeDb) noexcept;
    void processFrame (ChannelState& state, bool enabled, NoiseCapture* capture, bool weigh = false) noexcept;
    void publishFeed (const ChannelState& state) noexcept;
    void switchEngine (bool toEnhanced) noexcept;
    void weighPendingFrames (ChannelState& state) const noexcept;
    int processBlended (int channel, float* samples, int numSamples, bool enabled, bool trackNoise,
                        NoiseCapture* capture, int framesToCapture) noexcept;
    void takeEnhancedFrame (int channel, NoiseCapture* capture) noexcept;
    void publishNoise() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectralDenoiser)
};
