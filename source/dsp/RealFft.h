#pragma once

#include <memory>

/** A real-input FFT of one power-of-two size, forward and inverse, on buffers
    it hands out itself so that they carry the alignment its plans were made for.

    Threads: `prepare` and the destructor plan and free (under a lock shared by
    every instance, as the planner is not re-entrant) and run on the set-up
    thread; `forward` and `inverse` allocate nothing, lock nothing and may run on
    the audio thread, also for several instances at once.
*/
class RealFft
{
public:
    RealFft();
    ~RealFft();

    void prepare (int order);

    /** A zeroed buffer of `floatsPerBuffer()` floats, aligned as the plans expect. */
    struct BufferDeleter
    {
        void operator() (float*) const noexcept;
    };
    using Buffer = std::unique_ptr<float[], BufferDeleter>;
    Buffer makeBuffer() const;

    /** Room for a frame or its spectrum (N/2 + 1 interleaved complex bins). */
    int floatsPerBuffer() const noexcept { return size + 2; }

    /** The spectrum of the `size` real samples in `frame`, as interleaved re, im
        from DC to Nyquist; `frame` is left as it was.
    */
    void forward (const float* frame, float* spectrum) const noexcept;

    /** The frame whose spectrum is given, scaled by the size (unnormalised);
        overwrites `spectrum`.
    */
    void inverse (float* spectrum, float* frame) const noexcept;

private:
    struct Plans;
    std::unique_ptr<Plans> plans;
    int size = 0;
};
