// A host with its own FFTW, in use on another thread while the plug-in is loaded, prepared and
// played: the plug-in must keep to its own copy, since FFTW's planner is one unlocked global
// state per copy of the library, and two threads planning in the same copy corrupt it.

#include <gtest/gtest.h>

#include "PluginHost.h"
#include "support/Buffers.h"
#include "support/Signals.h"

#include <fftw3.h>

#include <atomic>
#include <thread>

namespace
{
    /** Plans, runs and destroys real transforms of the sizes the plug-in uses, in the host's
    copy of FFTW, on a thread of its own until stopped. */
    class HostTransforms
    {
    public:
        HostTransforms() : thread ([this] { run(); }) {}

        ~HostTransforms()
        {
            running = false;
            thread.join();
        }

        long transformsDone() const { return done.load(); }

    private:
        void run()
        {
            while (running)
            {
                for (int size = 64; size <= 4096; size *= 2)
                {
                    auto* samples = fftwf_alloc_real (static_cast<size_t> (size));
                    auto* bins = fftwf_alloc_complex (static_cast<size_t> (size / 2 + 1));

                    for (int i = 0; i < size; ++i)
                        samples[i] = static_cast<float> (i % 7);

                    auto* forward = fftwf_plan_dft_r2c_1d (size, samples, bins, FFTW_ESTIMATE);
                    auto* inverse = fftwf_plan_dft_c2r_1d (size, bins, samples, FFTW_ESTIMATE);
                    fftwf_execute (forward);
                    fftwf_execute (inverse);
                    fftwf_destroy_plan (forward);
                    fftwf_destroy_plan (inverse);
                    fftwf_free (bins);
                    fftwf_free (samples);
                    done.fetch_add (1);
                }
            }
        }

        std::atomic<bool> running { true };
        std::atomic<long> done { 0 };
        std::thread thread;
    };
}

TEST (HostSideFftw, ThePluginPlansAndPlaysBesideTheHostsOwnFftwInUseOnAnotherThread)
{
    HostTransforms host;

    // Each load and each prepare at a new rate makes the plug-in plan its transforms anew.
    for (int round = 0; round < 12; ++round)
    {
        auto plugin = PluginHost::loadBuilt();

        for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            ASSERT_TRUE (PluginHost::prepare (*plugin, 2, rate, 256));
            auto audio = Buffers::fromChannels (Signals::noise (2, 4096, 0.3, static_cast<unsigned> (round)));
            PluginHost::process (*plugin, audio, 256);
            ASSERT_TRUE (Buffers::allFinite (audio)) << "round " << round << " at " << rate << " Hz";
        }
    }

    EXPECT_GT (host.transformsDone(), 0);
}
