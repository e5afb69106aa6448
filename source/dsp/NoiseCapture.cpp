#include "dsp/NoiseCapture.h"

#include <algorithm>
#include <cmath>
#include <limits>

NoiseCapture::NoiseCapture (int maxNumBins)
    : powerSum (static_cast<size_t> (maxNumBins), 0.0)
{
}

bool NoiseCapture::start (double seconds) noexcept
{
    if (stage.load (std::memory_order_acquire) != idle)
        return false;

    requestedSeconds.store (seconds, std::memory_order_relaxed);
    stopRequested.store (false, std::memory_order_relaxed);
    secondsLeft.store (seconds > 0.0 ? static_cast<float> (seconds) : -1.0f, std::memory_order_relaxed);
    stage.store (requested, std::memory_order_release);
    return true;
}

void NoiseCapture::stop() noexcept
{
    stopRequested.store (true, std::memory_order_relaxed);
}

bool NoiseCapture::isRunning() const noexcept
{
    const auto current = stage.load (std::memory_order_acquire);
    return current == requested || current == capturing;
}

float NoiseCapture::getSecondsLeft() const noexcept
{
    return secondsLeft.load (std::memory_order_relaxed);
}

bool NoiseCapture::take (Spectrum& result)
{
    if (stage.load (std::memory_order_acquire) != ended)
        return false;

    const auto captured = frames > 0;

    if (captured)
    {
        result.sampleRate = capturedRate;
        result.fftSize = capturedFftSize;
        result.frames = frames;
        result.meanPower.resize (static_cast<size_t> (capturedBins));

        for (size_t k = 0; k < result.meanPower.size(); ++k)
            result.meanPower[k] = powerSum[k] / static_cast<double> (frames);
    }

    stage.store (idle, std::memory_order_release);
    return captured;
}

int NoiseCapture::beginBlock (double sampleRate, int fftSize, int numBins, int newHopSize) noexcept
{
    auto current = stage.load (std::memory_order_acquire);

    if (current == requested)
    {
        const auto seconds = requestedSeconds.load (std::memory_order_relaxed);
        capturedRate = sampleRate;
        capturedFftSize = fftSize;
        capturedBins = std::min (numBins, static_cast<int> (powerSum.size()));
        hopSize = std::max (1, newHopSize);
        frames = 0;
        framesLeft = seconds > 0.0 ? std::max<std::int64_t> (1, std::llround (seconds * sampleRate / hopSize)) : -1;
        std::fill (powerSum.begin(), powerSum.begin() + capturedBins, 0.0);
        stage.store (capturing, std::memory_order_relaxed);
        current = capturing;
    }

    if (current != capturing)
        return 0;

    if (stopRequested.load (std::memory_order_relaxed))
    {
        end();
        return 0;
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

    ++frames;
}

void NoiseCapture::endBlock (int framesPerChannel) noexcept
{
    if (stage.load (std::memory_order_relaxed) != capturing)
        return;

    if (framesLeft < 0)
        return;

    framesLeft = std::max<std::int64_t> (0, framesLeft - framesPerChannel);
    secondsLeft.store (static_cast<float> (static_cast<double> (framesLeft * hopSize) / capturedRate), std::memory_order_relaxed);

    if (framesLeft == 0)
        end();
}

void NoiseCapture::interrupt() noexcept
{
    if (stage.load (std::memory_order_relaxed) == capturing)
        end();
}

void NoiseCapture::end() noexcept
{
    secondsLeft.store (0.0f, std::memory_order_relaxed);
    stage.store (ended, std::memory_order_release);
}
