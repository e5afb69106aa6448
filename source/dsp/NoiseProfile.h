#pragma once

#include "dsp/NoiseCapture.h"
#include "dsp/SpectralDenoiser.h"

#include <array>

/** What has been learned of a noise: every bin's mean power over all the frames captured
    since the last reset, and the level of the noise at each node of the threshold curve.
    Belongs to the thread that controls learning.
*/
class NoiseProfile
{
public:
    using NodeLevels = std::array<float, SpectralDenoiser::numNodes>;

    /** Adds a capture to what was learned before, weighted by its frames. A capture made with
        another frame (the rate changed in between) starts the profile again from itself, as
        bins of two frames cannot be averaged.
    */
    void add (const NoiseCapture::Spectrum& capture);

    void reset();

    bool isEmpty() const noexcept { return frames == 0; }

    /** The noise's level at each node, in dB on the displayed spectrum's scale: the mean level
        of the bins in the node's band, which reaches half-way (on a log-frequency axis) to the
        neighbouring nodes. Where a band holds no bin (low nodes in a short frame), the level at
        the node's frequency is interpolated between the bins on either side.
    */
    NodeLevels nodeLevelsDb() const;

private:
    double sampleRate = 0.0;
    int fftSize = 0;
    std::int64_t frames = 0;
    std::vector<double> meanPower;
};
