#include "dsp/SpectralDenoiser.h"
#include "dsp/LevelMaths.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The longest frame, in seconds. It is the single-precision constant
    // widened to double, which fixes the frame size at every rate exactly.
    constexpr float maxFrameSeconds = 0.003f;

    // With the Hann window below, four frames over each sample sum to a constant; fewer than three
    // would leave a ripple at the hop rate.
    constexpr int hopsPerFrame = 4;
    // The sine's peak bin measures N/2 times the window's mean of 0.5, so N/4; prepare divides
    // this 4 by N to bring it back to 1.
    constexpr float magnitudeNormalisation = 4.0f;   // a full-scale sine centred on a bin reads 1.0
    constexpr float smallestOverlapSum = 1.0e-6f;

    constexpr float magnitudeSmoothingMs = 12.0f;
    // Attack means the gain rising back towards unity and release means it falling, so speech
    // onsets open a bin quickly and noise closes it slowly.
    constexpr float gainAttackMs = 5.0f;
    constexpr float gainReleaseMs = 120.0f;

    // Feed values are independent of one another, so their atomics promise no order between
    // stores; readers have to accept a mix.
    constexpr auto relaxed = std::memory_order_relaxed;

    // Picks the largest power of two that fits in the longest frame, within the two order limits.
    // At 48 kHz that is 144 samples, so the order climbs from 2 to 7 and the frame has 128
    // samples; at 96 kHz it is 288, giving 256.
    int fftOrderFor (double sampleRate) noexcept
    {
        const auto longestFrame = std::floor (sampleRate * static_cast<double> (maxFrameSeconds));
        auto order = SpectralDenoiser::minFftOrder;

        while (order < SpectralDenoiser::maxFftOrder && std::ldexp (1.0, order + 1) <= longestFrame)
            ++order;

        return order;
    }

    // Dividing by size rather than size - 1 makes the window periodic, which the constant overlap
    // needs. Size 4 gives 0, 0.5, 1, 0.5.
    std::vector<float> makePeriodicHann (int size)
    {
        std::vector<float> window ((size_t) size);

        for (size_t j = 0; j < window.size(); ++j)
            window[j] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) j / (float) size);

        return window;
    }

    // The factor that makes the overlapped analysis windows sum to one.
    float overlapAddGain (const std::vector<float>& window, int hopSize)
    {
        const auto size = window.size();
        std::vector<float> overlapSum (size, 0.0f);

        // Wrapping each shifted copy round the frame gives the steady-state sum, with no fade at
        // the ends. Four Hann copies add up to 2 at each position, so the gain returned is 0.5.
        for (size_t offset = 0; offset < size; offset += (size_t) hopSize)
            for (size_t j = 0; j < size; ++j)
                overlapSum[(offset + j) % size] += window[j];

        float total = 0.0f;

        for (auto value : overlapSum)
            total += value;

        const auto mean = total / (float) size;
        return mean > smallestOverlapSum ? 1.0f / mean : 1.0f;
    }

    using LevelMaths::smoothingCoefficient;
    using LevelMaths::toDecibels;
}

SpectralDenoiser::SpectralDenoiser()
{
    // The feed arrays have no initialiser of their own, so they get their idle values here, before
    // a reader can see them.
    resetFeed();
}

void SpectralDenoiser::prepare (double newSampleRate, int numChannels)
{
    const auto order = fftOrderFor (newSampleRate);
    const auto size = 1 << order;
    const auto bins = size / 2 + 1;
    hopSize = size / hopsPerFrame;

    sampleRate.store (newSampleRate, relaxed);
    fftSize.store (size, relaxed);
    numBins.store (bins, relaxed);

    fft.prepare (order);
    window = makePeriodicHann (size);
    magnitudeScale = magnitudeNormalisation / (float) size;
    olaWeight = overlapAddGain (window, hopSize);
    olaGain = olaWeight / (float) size;   // the inverse transform leaves its output scaled by N

    binLowNode.resize ((size_t) bins);
    binHighNode.resize ((size_t) bins);
    binNodeFraction.resize ((size_t) bins);

    for (int k = 0; k < bins; ++k)
    {
        const auto frequency = std::max (1.0f, (float) newSampleRate * (float) k / (float) size);
        const auto span = nodeSpanFor (frequency);
        binLowNode[(size_t) k] = span.low;
        binHighNode[(size_t) k] = span.high;
        binNodeFraction[(size_t) k] = span.fraction;
    }

    binThreshold.resize ((size_t) bins);
    curveIsCurrent = false;

    const auto framesPerSecond = (float) newSampleRate / (float) hopSize;
    magnitudeSmoothing = smoothingCoefficient (framesPerSecond, magnitudeSmoothingMs);
    gainAttack = smoothingCoefficient (framesPerSecond, gainAttackMs);
    gainRelease = smoothingCoefficient (framesPerSecond, gainReleaseMs);

    channels.resize ((size_t) std::max (1, numChannels));

    for (auto& state : channels)
    {
        state.inputRing.assign ((size_t) size, 0.0f);
        state.outputRing.assign ((size_t) size, 0.0f);
        state.smoothedMagnitude.assign ((size_t) bins, 0.0f);
        state.binGain.assign ((size_t) bins, 1.0f);
        state.overlapWeight.assign ((size_t) size, 0.0f);
        state.frame = fft.makeBuffer();
        state.spectrum = fft.makeBuffer();
        state.writePos = 0;
        state.hopCounter = 0;
    }

    enhanced.prepare (newSampleRate, (int) channels.size(), size);
    engineChosen = false;
    fadeLeft = 0;

    resetFeed();
    numPublishedBins.store (bins, relaxed);
}

void SpectralDenoiser::resetFeed() noexcept
{
    for (auto& level : spectrumDb)
        level.store (LevelMaths::displayFloorDb, relaxed);

    for (auto& gain : gainDb)
        gain.store (idleGainDb, relaxed);

    for (auto& level : noiseDb)
        level.store (LevelMaths::displayFloorDb, relaxed);

    noiseTracked.store (false, relaxed);
}

void SpectralDenoiser::process (juce::AudioBuffer<float>& buffer, bool enabled, const float* nodeDb, float rangeDb,
                                NoiseCapture* capture, const DenoiserOptions& options) noexcept
{
    const auto numChannelsToProcess = std::min ((int) channels.size(), buffer.getNumChannels());
    const auto numSamples = buffer.getNumSamples();
    const auto ringMask = fftSize.load (relaxed) - 1;   // the frame length is a power of two

    updateCurve (nodeDb, rangeDb);

    if (numChannelsToProcess == 0)
        return;

    const auto wantsEnhanced = options.mode == DenoiserMode::enhanced;

    if (! engineChosen)
    {
        engine = wantsEnhanced ? Engine::enhanced : Engine::classic;
        engineChosen = true;
    }
    else if (wantsEnhanced != (engine == Engine::toEnhanced || engine == Engine::enhanced))
    {
        switchEngine (wantsEnhanced);
    }

    if (engine != Engine::classic)
        enhanced.setCurve (nodeDb, options.curveMarginDb, rangeDb);

    // What the frames captured this block are: the enhanced analysis's, unless the plain
    // frames run.
    const auto enhancedFrames = engine == Engine::enhanced || engine == Engine::toEnhanced;
    const auto captureFrame = enhancedFrames ? 2 * (ringMask + 1) : ringMask + 1;
    const auto framesToCapture = capture != nullptr ? capture->beginBlock (sampleRate.load (relaxed), captureFrame, captureFrame / 2 + 1, hopSize) : 0;
    auto framesInFirstChannel = 0;

    for (int c = 0; c < numChannelsToProcess; ++c)
    {
        auto& state = channels[(size_t) c];
        auto* samples = buffer.getWritePointer (c);
        auto frames = 0;

        if (engine != Engine::classic)
        {
            frames = processBlended (c, samples, numSamples, enabled, options.trackNoise, capture, framesToCapture);
        }
        else
        {
            enhanced.remember (c, samples, numSamples);

            auto* inputRing = state.inputRing.data();
            auto* outputRing = state.outputRing.data();

            for (int j = 0; j < numSamples; ++j)
            {
                inputRing[state.writePos] = LevelMaths::audibleOrSilent (samples[j]);

                const auto delayed = outputRing[state.writePos];
                outputRing[state.writePos] = 0.0f;

                state.writePos = (state.writePos + 1) & ringMask;

                if (++state.hopCounter >= hopSize)
                {
                    state.hopCounter = 0;
                    processFrame (state, enabled, frames < framesToCapture ? capture : nullptr);
                    ++frames;
                }

                samples[j] = delayed;
            }
        }

        if (c == 0)
            framesInFirstChannel = frames;
    }

    if (engine == Engine::toEnhanced || engine == Engine::toClassic)
    {
        fadeLeft -= numSamples;

        if (fadeLeft <= 0)
            engine = engine == Engine::toEnhanced ? Engine::enhanced : Engine::classic;
    }

    if (framesToCapture > 0)
        capture->endBlock (framesInFirstChannel);

    // The first channel's levels and gains are published once per block, from its last frame:
    // a reader between blocks sees exactly what publishing every frame would have left, and the
    // frames of one block pass in microseconds, faster than any display reads. Converting every
    // frame's bins to decibels cost a third of the denoiser's time.
    if (framesInFirstChannel > 0)
    {
        publishFeed (channels.front());

        const auto tracked = options.trackNoise && engine != Engine::classic;

        if (tracked)
            publishNoise();

        noiseTracked.store (tracked, relaxed);
    }
}

void SpectralDenoiser::switchEngine (bool toEnhanced) noexcept
{
    // Each sample's output is the share of it the plain frames have made (their window
    // weights, summed as they overlap) plus the rest from the enhanced filter, so the mix is
    // complete at every sample and moves over one frame as the frames of one engine end and
    // those of the other begin.
    if (toEnhanced)
    {
        if (engine == Engine::classic)
        {
            for (size_t c = 0; c < channels.size(); ++c)
            {
                weighPendingFrames (channels[c]);
                enhanced.resume ((int) c);
            }
        }

        engine = Engine::toEnhanced;
    }
    else
    {
        // The plain frames' input ring rests while the enhanced filter runs alone; it takes
        // up the last frame's samples from the filter's history.
        if (engine == Engine::enhanced)
        {
            const auto size = fftSize.load (relaxed);

            for (size_t c = 0; c < channels.size(); ++c)
            {
                auto& state = channels[c];
                const auto* latest = enhanced.getLatest ((int) c, size);

                for (int i = 0; i < size; ++i)
                    state.inputRing[(size_t) ((state.writePos + i) & (size - 1))] = latest[i];
            }
        }

        engine = Engine::toClassic;
    }

    fadeLeft = fftSize.load (relaxed);
}

void SpectralDenoiser::weighPendingFrames (ChannelState& state) const noexcept
{
    // The frame made hopCounter samples ago reaches d samples ahead with its window at
    // d + hopCounter, and each earlier one a hop further in.
    const auto size = fftSize.load (relaxed);
    const auto mask = size - 1;
    std::fill (state.overlapWeight.begin(), state.overlapWeight.end(), 0.0f);

    for (int d = 0; d < size; ++d)
        for (auto i = d + state.hopCounter; i < size; i += hopSize)
            state.overlapWeight[(size_t) ((state.writePos + d) & mask)] += olaWeight * window[(size_t) i];
}

int SpectralDenoiser::processBlended (int channel, float* samples, int numSamples, bool enabled, bool trackNoise,
                                      NoiseCapture* capture, int framesToCapture) noexcept
{
    auto& state = channels[(size_t) channel];
    auto* inputRing = state.inputRing.data();
    auto* outputRing = state.outputRing.data();
    auto* overlapWeight = state.overlapWeight.data();
    const auto ringMask = fftSize.load (relaxed) - 1;
    const auto plainFrames = engine == Engine::toClassic;
    auto frames = 0;

    if (engine == Engine::enhanced)
    {
        // The enhanced filter alone: the plain frames' rings are empty and their input is
        // taken from the filter's history when they are wanted again.
        for (int j = 0; j < numSamples; ++j)
        {
            samples[j] = enhanced.next (channel, LevelMaths::audibleOrSilent (samples[j]));

            if (++state.hopCounter >= hopSize)
            {
                state.hopCounter = 0;
                enhanced.analyse (channel, enabled, trackNoise);
                takeEnhancedFrame (channel, frames < framesToCapture ? capture : nullptr);
                ++frames;
            }
        }

        state.writePos = (state.writePos + numSamples) & ringMask;
        return frames;
    }

    for (int j = 0; j < numSamples; ++j)
    {
        const auto x = LevelMaths::audibleOrSilent (samples[j]);
        inputRing[state.writePos] = x;

        const auto plain = outputRing[state.writePos];
        const auto plainWeight = overlapWeight[state.writePos];
        outputRing[state.writePos] = 0.0f;
        overlapWeight[state.writePos] = 0.0f;
        state.writePos = (state.writePos + 1) & ringMask;

        const auto filtered = enhanced.next (channel, x);

        if (++state.hopCounter >= hopSize)
        {
            state.hopCounter = 0;
            auto* frameCapture = frames < framesToCapture ? capture : nullptr;

            if (plainFrames)
                processFrame (state, enabled, frameCapture, true);

            enhanced.analyse (channel, enabled, trackNoise);

            if (! plainFrames)
                takeEnhancedFrame (channel, frameCapture);

            ++frames;
        }

        samples[j] = plain + (1.0f - plainWeight) * filtered;
    }

    return frames;
}

void SpectralDenoiser::takeEnhancedFrame (int channel, NoiseCapture* capture) noexcept
{
    // The feed and the gains shown come from the enhanced analysis at the frame's bins, so
    // the display, a capture and a later switch back all carry on from them.
    auto& state = channels[(size_t) channel];
    const auto bins = numBins.load (relaxed);

    for (int k = 0; k < bins; ++k)
    {
        const auto magnitude = std::sqrt (enhanced.getDisplayPower (channel, k));
        state.smoothedMagnitude[(size_t) k] = (1.0f - magnitudeSmoothing) * magnitude + magnitudeSmoothing * state.smoothedMagnitude[(size_t) k];
        state.binGain[(size_t) k] = enhanced.getDisplayGain (channel, k);
    }

    // A capture takes every bin of the longer frame: the curve learned there is finer at the
    // low nodes, which the plain frame's bins lie far apart from.
    if (capture != nullptr)
        capture->addFrame (enhanced.getSpectrum (channel), enhanced.getPowerScale());
}

void SpectralDenoiser::publishNoise() noexcept
{
    const auto bins = numBins.load (relaxed);

    for (int k = 0; k < bins; ++k)
        noiseDb[(size_t) k].store (toDecibels (std::sqrt (enhanced.getDisplayNoise (0, k))), relaxed);
}

// Reads the tables filled by prepare, so bin must be below the prepared bin count. Half-way
// between nodes at -60 and -40 dB the result is -50 dB.
float SpectralDenoiser::getThresholdDb (int bin, const float* nodeDb) const noexcept
{
    const auto low = binLowNode[(size_t) bin];
    const auto high = binHighNode[(size_t) bin];

    if (low == high)
        return nodeDb[low];

    return nodeDb[low] + (nodeDb[high] - nodeDb[low]) * binNodeFraction[(size_t) bin];
}

void SpectralDenoiser::updateCurve (const float* nodeDb, float rangeDb) noexcept
{
    const auto same = [] (float a, float b) { return juce::exactlyEqual (a, b); };

    if (curveIsCurrent && same (rangeDb, curveRangeDb) && std::equal (curveNodeDb.begin(), curveNodeDb.end(), nodeDb, same))
        return;

    std::copy (nodeDb, nodeDb + numNodes, curveNodeDb.begin());
    curveRangeDb = rangeDb;
    curveIsCurrent = true;

    // The -1000 dB limit replaces JUCE's default of -100 dB, at or below which the gain would
    // become exactly 0 and quieter thresholds would be lost.
    for (size_t k = 0; k < binThreshold.size(); ++k)
        binThreshold[k] = juce::Decibels::decibelsToGain (getThresholdDb ((int) k, nodeDb), -1000.0f);

    rangeGain = juce::Decibels::decibelsToGain (-rangeDb, -1000.0f);
}

void SpectralDenoiser::processFrame (ChannelState& state, bool enabled, NoiseCapture* capture, bool weigh) noexcept
{
    const auto size = fftSize.load (relaxed);
    const auto bins = numBins.load (relaxed);

    const auto* inputRing = state.inputRing.data();
    auto* outputRing = state.outputRing.data();
    auto* frame = state.frame.get();
    auto* data = state.spectrum.get();
    auto* smoothedMagnitude = state.smoothedMagnitude.data();
    auto* binGain = state.binGain.data();
    const auto* threshold = binThreshold.data();
    const auto* analysisWindow = window.data();

    // The ring's oldest sample is at writePos; the frame is read in its two
    // unbroken runs so that both loops vectorise.
    const auto firstRun = size - state.writePos;

    for (int i = 0; i < firstRun; ++i)
        frame[i] = inputRing[state.writePos + i] * analysisWindow[i];

    for (int i = firstRun; i < size; ++i)
        frame[i] = inputRing[i - firstRun] * analysisWindow[i];

    fft.forward (frame, data);

    if (capture != nullptr)
        capture->addFrame (data, magnitudeScale * magnitudeScale);

    // Comparing linear magnitudes gives the same target as comparing their
    // levels in dB: level / threshold is the dB difference as a gain.
    for (int k = 0; k < bins; ++k)
    {
        const auto re = data[2 * k];
        const auto im = data[2 * k + 1];

        const auto magnitude = std::sqrt (re * re + im * im) * magnitudeScale;
        smoothedMagnitude[k] = (1.0f - magnitudeSmoothing) * magnitude + magnitudeSmoothing * smoothedMagnitude[k];

        const auto level = std::max (LevelMaths::levelFloor, smoothedMagnitude[k]);
        const auto target = enabled && threshold[k] > level ? std::max (level / threshold[k], rangeGain) : 1.0f;

        const auto coefficient = target > binGain[k] ? gainAttack : gainRelease;
        binGain[k] = (1.0f - coefficient) * target + coefficient * binGain[k];

        data[2 * k] = re * binGain[k];
        data[2 * k + 1] = im * binGain[k];
    }

    fft.inverse (data, frame);

    for (int i = 0; i < firstRun; ++i)
        outputRing[state.writePos + i] += frame[i] * olaGain;

    for (int i = firstRun; i < size; ++i)
        outputRing[i - firstRun] += frame[i] * olaGain;

    if (weigh)
    {
        for (int i = 0; i < size; ++i)
            state.overlapWeight[(size_t) ((state.writePos + i) & (size - 1))] += olaWeight * analysisWindow[i];
    }
}

// The local arrays hold the largest frame's bins, which suffices because fftOrderFor never exceeds
// maxFftOrder.
void SpectralDenoiser::publishFeed (const ChannelState& state) noexcept
{
    // Converted first and stored after, so that the conversion loop vectorises.
    std::array<float, maxNumBins> levels, gains;
    const auto bins = state.binGain.size();

    for (size_t k = 0; k < bins; ++k)
    {
        levels[k] = toDecibels (state.smoothedMagnitude[k]);
        gains[k] = toDecibels (state.binGain[k]);
    }

    for (size_t k = 0; k < bins; ++k)
    {
        spectrumDb[k].store (levels[k], relaxed);
        gainDb[k].store (gains[k], relaxed);
    }
}
