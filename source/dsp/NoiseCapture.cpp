/*
 * Sums bin powers on the audio side and hands their means to the controlling side, with `stage`
 * saying which side may touch the sums. `start` asks for a capture, `beginBlock` claims the stage
 * for a block and clears the sums on the first one, `addFrame` fills them, and `endBlock` gives
 * the stage back as capturing or ended. `take` then reads the sums and returns the stage to idle,
 * which allows the next `start`.
 */
#include "dsp/NoiseCapture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr double spreadLowHz = 100.0;
    constexpr double spreadHighHz = 10000.0;

    // Power this small is silence; its level is counted as this floor, so that silence
    // throughout is steady and silence next to sound is not.
    constexpr double silentPower = 1.0e-20;
}

NoiseCapture::NoiseCapture (int maxNumBins)
    : powerSum (static_cast<size_t> (maxNumBins), 0.0)
{
}

bool NoiseCapture::start (double seconds) noexcept
{
    if (stage.load (std::memory_order_acquire) != idle)
        return false;

    requestedSeconds.store (seconds, std::memory_order_relaxed);
    secondsLeft.store (seconds > 0.0 ? static_cast<float> (seconds) : -1.0f, std::memory_order_relaxed);
    // Stored last and with release, so that the `beginBlock` that sees the request also sees its
    // seconds.
    stage.store (requested, std::memory_order_release);
    return true;
}

void NoiseCapture::stop() noexcept
{
    finish (true);
}

void NoiseCapture::discard() noexcept
{
    finish (false);
}

void NoiseCapture::finish (bool keep) noexcept
{
    auto current = stage.load (std::memory_order_acquire);

    for (;;)
    {
        auto next = current;

        switch (current)
        {
        case requested: next = idle; break;
        case capturing: next = keep ? ended : idle; break;
        case inBlock: next = keep ? inBlockToEnd : inBlockToDiscard; break;
        // A discard overrides an earlier stop; a stop after a discard falls to the default and
        // changes nothing.
        case inBlockToEnd: next = keep ? inBlockToEnd : inBlockToDiscard; break;
        case ended: next = keep ? ended : idle; break;
        default: break;
        }

        if (next == current)
            return;

        if (next == idle || next == ended)
            secondsLeft.store (0.0f, std::memory_order_relaxed);

        // Fails only when the audio side moved the stage on meanwhile; then think again.
        if (stage.compare_exchange_weak (current, next, std::memory_order_acq_rel, std::memory_order_acquire))
            return;
    }
}

// A block that is to be discarded no longer counts as running, yet `start` still refuses until
// `endBlock` has made the stage idle.
bool NoiseCapture::isRunning() const noexcept
{
    const auto current = stage.load (std::memory_order_acquire);
    return current == requested || current == capturing || current == inBlock || current == inBlockToEnd;
}

float NoiseCapture::getSecondsLeft() const noexcept
{
    return secondsLeft.load (std::memory_order_relaxed);
}

bool NoiseCapture::take (Spectrum& result)
{
    if (stage.load (std::memory_order_acquire) != ended)
        return false;

    // A capture stopped before a whole hop had passed has no frames: `result` is left as it was,
    // but the stage still goes back to idle.
    const auto captured = frames > 0;

    if (captured)
    {
        result.sampleRate = capturedRate;
        result.fftSize = capturedFftSize;
        result.frames = frames;
        result.meanPower.resize (static_cast<size_t> (capturedBins));

        for (size_t k = 0; k < result.meanPower.size(); ++k)
            result.meanPower[k] = powerSum[k] / static_cast<double> (frames);

        result.levelSpreadDb = 0.0;
        const auto n = static_cast<double> (frames);

        for (size_t b = 0; b < bandLevelSum.size(); ++b)
        {
            const auto mean = bandLevelSum[b] / n;
            // Rounding can push the difference just below zero, whose root would be NaN. Two
            // frames at -60 and -40 dB give a mean of -50 and a mean square of 2600, so a variance
            // of 100 and a spread of 10 dB.
            const auto variance = std::max (0.0, bandLevelSquareSum[b] / n - mean * mean);
            result.levelSpreadDb = std::max (result.levelSpreadDb, std::sqrt (variance));
        }
    }

    // Comes last, since from idle on a new capture may clear the sums read above.
    stage.store (idle, std::memory_order_release);
    return captured;
}

// A return of 0 means the block was not claimed: the caller adds no frames and leaves out
// `endBlock`.
int NoiseCapture::beginBlock (double sampleRate, int fftSize, int numBins, int newHopSize) noexcept
{
    auto current = stage.load (std::memory_order_acquire);

    if (current != requested && current != capturing)
        return 0;

    // Fails when the controlling side ended or discarded the capture just now.
    if (! stage.compare_exchange_strong (current, inBlock, std::memory_order_acq_rel, std::memory_order_acquire))
        return 0;

    // The frames changed under a running capture (the denoiser switched to frames of another
    // size): like a re-prepare, that ends it with what it has, whose bins are those of its
    // first frames; the new frames would not fit them.
    if (current == capturing && fftSize != capturedFftSize)
    {
        secondsLeft.store (0.0f, std::memory_order_relaxed);
        stage.store (ended, std::memory_order_release);
        return 0;
    }

    if (current == requested)
    {
        const auto seconds = requestedSeconds.load (std::memory_order_relaxed);
        capturedRate = sampleRate;
        capturedFftSize = fftSize;
        capturedBins = std::min (numBins, static_cast<int> (powerSum.size()));
        hopSize = std::max (1, newHopSize);
        frames = 0;
        // Counted per channel: 2 s at 48000 Hz with a hop of 32 are 3000 frames. A very short time
        // still gets one frame.
        framesLeft = seconds > 0.0 ? std::max<std::int64_t> (1, std::llround (seconds * sampleRate / hopSize)) : -1;
        std::fill (powerSum.begin(), powerSum.begin() + capturedBins, 0.0);

        const auto binHz = sampleRate / std::max (1, fftSize);
        // At 48000 Hz and 256 points a bin is 187.5 Hz wide, so first is 1, last is 54 and the
        // edges become 1, 18, 36 and 54.
        const auto first = std::min (capturedBins, static_cast<int> (std::ceil (spreadLowHz / binHz)));
        const auto last = std::max (first, std::min (capturedBins, static_cast<int> (std::floor (spreadHighHz / binHz)) + 1));

        for (size_t b = 0; b < bandEdges.size(); ++b)
            bandEdges[b] = first + (last - first) * static_cast<int> (b) / numSpreadBands;

        bandLevelSum.fill (0.0);
        bandLevelSquareSum.fill (0.0);
    }

    return framesLeft < 0 ? std::numeric_limits<int>::max()
                          : static_cast<int> (std::min<std::int64_t> (framesLeft, std::numeric_limits<int>::max()));
}

void NoiseCapture::addFrame (const float* spectrum, float powerScale) noexcept
{
    for (int k = 0; k < capturedBins; ++k)
    {
        const auto re = static_cast<double> (spectrum[2 * k]);
        const auto im = static_cast<double> (spectrum[2 * k + 1]);
        powerSum[static_cast<size_t> (k)] += (re * re + im * im) * powerScale;
    }

    for (size_t b = 0; b < bandLevelSum.size(); ++b)
    {
        auto power = 0.0;

        for (auto k = bandEdges[b]; k < bandEdges[b + 1]; ++k)
        {
            const auto re = static_cast<double> (spectrum[2 * k]);
            const auto im = static_cast<double> (spectrum[2 * k + 1]);
            power += (re * re + im * im) * powerScale;
        }

        // The floor keeps the logarithm finite: an empty or silent band reads -200 dB in each
        // frame and adds no spread.
        const auto level = 10.0 * std::log10 (std::max (power, silentPower));
        bandLevelSum[b] += level;
        bandLevelSquareSum[b] += level * level;
    }

    ++frames;
}

void NoiseCapture::endBlock (int framesPerChannel) noexcept
{
    if (framesLeft >= 0)
    {
        // A block may make more frames than were left; without the clamp the count would turn
        // negative, which means until stopped.
        framesLeft = std::max<std::int64_t> (0, framesLeft - framesPerChannel);
        secondsLeft.store (static_cast<float> (static_cast<double> (framesLeft * hopSize) / capturedRate), std::memory_order_relaxed);
    }

    auto current = stage.load (std::memory_order_relaxed);

    for (;;)
    {
        // A discard wins even when the time runs out in the same block.
        const auto next = current == inBlockToDiscard                ? idle
                        : current == inBlockToEnd || framesLeft == 0 ? ended
                                                                     : capturing;

        if (next != capturing)
            secondsLeft.store (0.0f, std::memory_order_relaxed);

        // Fails only when the controlling side asked for an end during the block.
        if (stage.compare_exchange_weak (current, next, std::memory_order_acq_rel, std::memory_order_relaxed))
            return;
    }
}

// Leaves alone a request that has not begun, so that it starts with the new frame at the next
// `beginBlock`.
void NoiseCapture::interrupt() noexcept
{
    auto expected = static_cast<int> (capturing);

    if (stage.compare_exchange_strong (expected, ended, std::memory_order_acq_rel, std::memory_order_relaxed))
        secondsLeft.store (0.0f, std::memory_order_relaxed);
}
