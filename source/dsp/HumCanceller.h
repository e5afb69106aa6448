#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/** Removes mains hum without delaying anything: for each harmonic of the mains frequency up
    to 1.5 kHz, a pair of weights on a cosine and a sine of that frequency learns the hum's
    amplitude and phase there (least mean squares, within about a third of a second) and the
    sum is subtracted. Each harmonic is a notch about 1 Hz wide. The weights learn only while
    the signal stays near its floor (in pauses, where the hum is what there is), and hardly at
    all while it stands well above it, so a voice or a held note is not learned as hum.

    Switching on or off, or between 50 and 60 Hz, fades the removal in or out over 20 ms.

    Threads: `prepare` on the set-up thread; `process` on the audio thread, allocating nothing.
*/
class HumCanceller
{
public:
    static constexpr int maxHarmonics = 32;

    void prepare (double sampleRate, int numChannels);

    /** @param mainsHz  50 or 60 to remove hum at that frequency and its harmonics, 0 for none */
    void process (juce::AudioBuffer<float>& buffer, float mainsHz) noexcept;

private:
    struct Weights
    {
        std::array<float, maxHarmonics> onCosine {}, onSine {};

        // The input's short-term power and its floor, which follows it down at once and up
        // by 6 dB a second; both start from the first block's mean power.
        float power = 0.0f;
        float floor = 0.0f;
        bool primed = false;
    };

    double sampleRate = 44100.0;
    double phase = 0.0;   // of the fundamental, in cycles
    float lockedHz = 0.0f;
    int numHarmonics = 0;
    float stepSize = 0.0f;
    float powerSmoothing = 0.0f;
    float floorRise = 1.0f;
    float removal = 0.0f;   // how much of the estimate is subtracted, 0 to 1
    float removalStep = 0.0f;

    // The harmonics' oscillators at the block's start and their turn per sample.
    std::array<float, maxHarmonics> cosine {}, sine {}, turnCosine {}, turnSine {};
    std::vector<Weights> channels;

    void lockTo (float mainsHz) noexcept;
};
