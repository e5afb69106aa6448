#include "dsp/LowDelayDenoiser.h"
#include "dsp/LevelMaths.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int hopsPerDelay = 4;

    // Decision-directed a-priori SNR: the weight of the last frame's speech estimate, and the
    // lowest a-priori SNR (-25 dB), which keeps the gain of noise-only bins from fluttering.
    constexpr float priorWeight = 0.86f;
    constexpr float lowestPriorSnr = 0.0031622777f;

    // Above this frequency speech carries little of its power but a broadband noise as much
    // as anywhere, so the gains there are taken against a noise estimate this much higher
    // (over-subtraction): more of the noise goes for little of the speech.
    constexpr float highBandHz = 4500.0f;
    constexpr float highBandNoiseWeight = 1.5848932f;   // +2 dB

    // No noise estimate reaches zero, so no bin divides by it (-160 dB, the levels' floor).
    constexpr float lowestNoise = LevelMaths::levelFloor * LevelMaths::levelFloor;

    int orderOf (int size) noexcept
    {
        auto order = 0;

        while ((1 << order) < size)
            ++order;

        return order;
    }
}

void LowDelayDenoiser::prepare (double sampleRate, int numChannels, int delay)
{
    delaySamples = delay;
    frameSize = 2 * delay;
    hopSize = delay / hopsPerDelay;
    numBins = delay + 1;
    numTaps = frameSize - 1;
    historySize = frameSize;

    // A noise's power per bin grows with the window's energy, twice the plain frame's here.
    powerScale = 8.0f / ((float) delay * (float) delay);
    lowestGain = lowestPriorSnr / (1.0f + lowestPriorSnr);

    fft.prepare (orderOf (frameSize));

    window.resize ((size_t) frameSize);

    for (size_t n = 0; n < window.size(); ++n)
        window[n] = 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) n / (float) frameSize);

    // Tapering the impulse response with a Hann window smooths the gains across three bins
    // (1/4, 1/2, 1/4), so a lone bin's gain cannot ring for the whole filter length.
    taper.resize ((size_t) numTaps);

    for (int m = 0; m < numTaps; ++m)
        taper[(size_t) m] = (0.5f + 0.5f * std::cos (juce::MathConstants<float>::pi * (float) (m - (delay - 1)) / (float) delay))
                          / (float) frameSize;

    binSpans.resize ((size_t) numBins);
    noiseWeight.resize ((size_t) numBins);

    for (int k = 0; k < numBins; ++k)
    {
        const auto frequency = (float) sampleRate * (float) k / (float) frameSize;
        binSpans[(size_t) k] = nodeSpanFor (std::max (1.0f, frequency));
        noiseWeight[(size_t) k] = frequency >= highBandHz ? highBandNoiseWeight : 1.0f;
    }

    curveNoise.assign ((size_t) numBins, lowestNoise);
    judgedPower.assign ((size_t) numBins, 0.0f);
    curveIsCurrent = false;

    const auto framesPerSecond = (float) sampleRate / (float) hopSize;
    channels.resize ((size_t) std::max (1, numChannels));

    for (auto& state : channels)
    {
        state.history.assign (2 * (size_t) historySize, 0.0f);
        state.historyPos = 0;
        state.reversed.assign (2 * (size_t) historySize, 0.0f);
        state.reversedPos = 0;
        state.hopPhase = 0;
        state.taps.assign ((size_t) numTaps, 0.0f);
        state.taps[(size_t) delay - 1] = 1.0f;
        state.pending.assign ((size_t) hopSize, 0.0f);
        state.cleanPower.assign ((size_t) numBins, 0.0f);
        state.gain.assign ((size_t) numBins, 1.0f);
        state.noise.assign ((size_t) numBins, lowestNoise);
        state.power.assign ((size_t) numBins, 0.0f);
        state.frame = fft.makeBuffer();
        state.spectrum = fft.makeBuffer();
        state.filterSpectrum = fft.makeBuffer();
        state.tracker.prepare (numBins, framesPerSecond);
        state.tracked = false;
    }
}

void LowDelayDenoiser::setCurve (const float* nodeDb, float marginDb, float rangeDb) noexcept
{
    const auto same = [] (float a, float b) { return juce::exactlyEqual (a, b); };

    if (! (curveIsCurrent && same (rangeDb, curveRangeDb)))
    {
        curveRangeDb = rangeDb;
        rangeGain = std::pow (10.0f, -rangeDb / 20.0f);
    }

    if (curveIsCurrent && same (marginDb, curveMarginDb) && std::equal (curveNodeDb.begin(), curveNodeDb.end(), nodeDb, same))
        return;

    std::copy (nodeDb, nodeDb + curveNodeDb.size(), curveNodeDb.begin());
    curveMarginDb = marginDb;
    curveIsCurrent = true;

    for (size_t k = 0; k < curveNoise.size(); ++k)
        curveNoise[k] = std::max (lowestNoise, std::pow (10.0f, 0.1f * (binSpans[k].levelDb (nodeDb) - marginDb)));

    for (auto& state : channels)
    {
        std::copy (curveNoise.begin(), curveNoise.end(), state.noise.begin());

        if (state.tracked)
            state.tracker.restart (curveNoise.data());
    }
}

void LowDelayDenoiser::remember (int channel, const float* samples, int numSamples) noexcept
{
    auto& state = channels[(size_t) channel];

    for (int j = 0; j < numSamples; ++j)
    {
        const auto x = LevelMaths::audibleOrSilent (samples[j]);
        push (state, x);

        if (++state.hopPhase >= hopSize)
            state.hopPhase = 0;
    }
}

void LowDelayDenoiser::resume (int channel) noexcept
{
    auto& state = channels[(size_t) channel];
    std::fill (state.cleanPower.begin(), state.cleanPower.end(), 0.0f);
    std::fill (state.taps.begin(), state.taps.end(), 0.0f);
    state.taps[(size_t) delaySamples - 1] = 1.0f;

    // The newest sample when the hop began, and the plain delay's output from there.
    const auto* hopStart = state.history.data() + state.historyPos + historySize - state.hopPhase;

    for (int i = 0; i < hopSize; ++i)
        state.pending[(size_t) i] = hopStart[i - (delaySamples - 1)];
}

void LowDelayDenoiser::analyse (int channel, bool enabled, bool tracking) noexcept
{
    auto& state = channels[(size_t) channel];
    auto* frame = state.frame.get();
    auto* spectrum = state.spectrum.get();
    const auto* oldest = state.history.data() + state.historyPos + 1;

    for (int n = 0; n < frameSize; ++n)
        frame[n] = oldest[n] * window[(size_t) n];

    fft.forward (frame, spectrum);

    auto* power = state.power.data();

    for (int k = 0; k < numBins; ++k)
        power[k] = (spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1]) * powerScale;

    if (tracking != state.tracked)
    {
        state.tracked = tracking;
        std::copy (curveNoise.begin(), curveNoise.end(), state.noise.begin());

        if (tracking)
            state.tracker.restart (curveNoise.data());
    }

    auto* noise = state.noise.data();

    if (tracking)
    {
        state.tracker.update (power, noise);

        for (int k = 0; k < numBins; ++k)
            noise[k] = std::max (lowestNoise, noise[k]);
    }

    // The DC bin of a real frame is real: its power is one squared value, not the sum of two,
    // so it scatters twice as widely about its mean as any other bin's. Its gain is judged by
    // the mean of the three bins around it, counting bin 1 again for its mirror image at -1.
    auto* judged = judgedPower.data();
    std::copy (power, power + numBins, judged);
    judged[0] = (power[0] + 2.0f * power[1]) / 3.0f;

    auto* cleanPower = state.cleanPower.data();
    auto* gain = state.gain.data();
    const auto* weight = noiseWeight.data();
    const auto floorGain = rangeGain;

    // Two steps: the decision-directed a-priori SNR gives a first Wiener gain, and that gain
    // on this frame's power gives the a-priori SNR again without the decision-directed
    // estimate's lag of one frame (at onsets and ends of speech), whose Wiener gain is applied.
    // Only the applied gain is floored, last, by locals, and the excess of power over noise is
    // taken as (e + |e|) / 2: a comparison ahead of a division or of a product keeps the
    // compiler from vectorising the loop.
    const auto lowest = lowestGain;

    for (int k = 0; k < numBins; ++k)
    {
        const auto weightedNoise = weight[k] * noise[k];
        const auto inverseNoise = 1.0f / weightedNoise;
        const auto excess = judged[k] - weightedNoise;
        const auto priorSnr = (priorWeight * cleanPower[k] + 0.5f * (1.0f - priorWeight) * (excess + std::abs (excess))) * inverseNoise;
        const auto first = priorSnr / (1.0f + priorSnr);
        const auto secondSnr = first * first * judged[k] * inverseNoise;
        const auto second = secondSnr / (1.0f + secondSnr);

        cleanPower[k] = first * first * judged[k];
        gain[k] = std::max (std::max (lowest, second), floorGain);
    }

    if (! enabled)
        std::fill (gain, gain + numBins, 1.0f);

    makeFilter (state);
}

void LowDelayDenoiser::makeFilter (ChannelState& state) noexcept
{
    auto* spectrum = state.filterSpectrum.get();
    auto* response = state.frame.get();

    for (int k = 0; k < numBins; ++k)
    {
        spectrum[2 * k] = state.gain[(size_t) k];
        spectrum[2 * k + 1] = 0.0f;
    }

    fft.inverse (spectrum, response);

    // The zero-phase response, centred on tap N - 1 and mirrored about it, so the filter is
    // exactly symmetric (linear phase, and the sums below may read it either way).
    auto* taps = state.taps.data();
    const auto centre = delaySamples - 1;

    for (int m = 0; m <= centre; ++m)
        taps[m] = taps[numTaps - 1 - m] = response[centre - m] * taper[(size_t) m];

    // What each sample i of the next hop gets from the samples up to the newest: taps i and
    // up. Taps m and numTaps - 1 - m are equal, so below the centre each pair is taken once,
    // on the sample m - i before the newest (read from the reversed history) and the one
    // numTaps - 1 - m - i before it; the top i taps, whose partners reach samples still to
    // come, read forwards from the oldest sample they reach. The rest (the newer samples) is
    // added as they arrive.
    auto* pending = state.pending.data();
    const auto* newest = state.history.data() + state.historyPos + historySize;
    const auto* newestFirst = state.reversed.data() + state.reversedPos;

    for (int i = 0; i < hopSize; ++i)
    {
        const auto* oldestReached = newest + i + 1 - numTaps;
        pending[i] = foldedDotProduct (taps + i, newestFirst, oldestReached + i, centre - i)
                   + taps[centre] * newest[i - centre] + dotProduct (taps, oldestReached, i);
    }

    state.hopPhase = 0;
}
