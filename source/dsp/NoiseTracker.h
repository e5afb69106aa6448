#pragma once

#include <vector>

/** Follows each bin's noise power while speech plays: a recursive average of the bin's
    power that pauses while the bin's smoothed power stands well above its recent minimum
    (speech is likely there), in the manner of minima-controlled recursive averaging.

    It starts from a given estimate (the one the threshold curve gives), so a learned or
    drawn curve is right from the first frame, and a noise that rises or falls is followed
    within about a second. All powers are in one scale, whatever the caller's.

    Belongs to one channel's audio thread; nothing allocates after `prepare`.
*/
class NoiseTracker
{
public:

    void prepare (int numBins, float framesPerSecond);

    /** Starts again from this estimate, numBins powers. */
    void restart (const float* noise) noexcept;

    /** Takes one frame's bin powers and updates `noise` (numBins powers) in place. */
    void update (const float* power, float* noise) noexcept;

private:

    std::vector<float> smoothed, minimum, candidate, presence;
    int framesPerWindow = 1;
    int framesInWindow = 0;
    float powerSmoothing = 0.0f;
    float presenceSmoothing = 0.0f;
    float noiseSmoothing = 0.0f;
};
