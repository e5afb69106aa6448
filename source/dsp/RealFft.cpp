#include "dsp/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>

namespace
{
    /** FFTW's planner may not run on two threads at once, and it keeps its tables for the
        life of the module. They are handed back when the module is unloaded (after every
        plan is gone), so a host that loads and unloads the plug-in again and again does not
        lose memory each time. */
    struct Planner
    {
        ~Planner() { fftwf_cleanup(); }

        std::mutex lock;
    };

    std::mutex& plannerLock()
    {
        static Planner planner;
        return planner.lock;
    }
}

struct RealFft::Plans
{
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;

    ~Plans()
    {
        const std::lock_guard<std::mutex> guard (plannerLock());
        fftwf_destroy_plan (forward);
        fftwf_destroy_plan (inverse);
    }
};

void RealFft::BufferDeleter::operator() (float* buffer) const noexcept
{
    fftwf_free (buffer);
}

RealFft::RealFft() = default;
RealFft::~RealFft() = default;

void RealFft::prepare (int order)
{
    plans.reset();
    size = 1 << order;

    const auto frame = makeBuffer();
    const auto spectrum = makeBuffer();
    auto* bins = reinterpret_cast<fftwf_complex*> (spectrum.get());

    // Estimated rather than measured plans: the same frame gets the same
    // arithmetic on every machine and run, and prepare stays quick.
    auto newPlans = std::make_unique<Plans>();
    const std::lock_guard<std::mutex> guard (plannerLock());
    newPlans->forward = fftwf_plan_dft_r2c_1d (size, frame.get(), bins, FFTW_ESTIMATE);
    newPlans->inverse = fftwf_plan_dft_c2r_1d (size, bins, frame.get(), FFTW_ESTIMATE);
    plans = std::move (newPlans);
}

RealFft::Buffer RealFft::makeBuffer() const
{
    const auto count = (size_t) floatsPerBuffer();
    Buffer buffer (fftwf_alloc_real (count));
    std::fill (buffer.get(), buffer.get() + count, 0.0f);
    return buffer;
}

void RealFft::forward (const float* frame, float* spectrum) const noexcept
{
    // FFTW's new-array execute leaves the input of an out-of-place r2c untouched.
    fftwf_execute_dft_r2c (plans->forward, const_cast<float*> (frame), reinterpret_cast<fftwf_complex*> (spectrum));
}

void RealFft::inverse (float* spectrum, float* frame) const noexcept
{
    fftwf_execute_dft_c2r (plans->inverse, reinterpret_cast<fftwf_complex*> (spectrum), frame);
}
