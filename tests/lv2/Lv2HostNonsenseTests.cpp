// What a broken LV2 host may ask an instance for: a block length or a rate that cannot be
// meant. The instance is refused (lilv hands back none), and the host goes on.

#include "BuiltLv2Plugin.h"

#include <limits>

namespace
{
    struct Request
    {
        const char* what;
        double sampleRate;
        int maxBlockLength;
    };

    const Request refusedRequests[] {
        { "a block length of -1", 48000.0, -1 },
        { "a block length of 0", 48000.0, 0 },
        { "a block length of 2^31, wrapped to a 32-bit int", 48000.0, std::numeric_limits<int>::min() },
        { "the largest 32-bit block length", 48000.0, std::numeric_limits<int>::max() },
        { "a rate that is not a number", std::numeric_limits<double>::quiet_NaN(), 512 },
        { "an infinite rate", std::numeric_limits<double>::infinity(), 512 },
        { "a negative rate", -48000.0, 512 },
        { "a rate of 0", 0.0, 512 },
    };
}

TEST (Lv2HostNonsense, AnInstanceAskedForAnUnusableBlockLengthOrRateIsRefused)
{
    for (const auto& request : refusedRequests)
    {
        Lv2Instance instance (BuiltLv2Plugin::world(), ExpectedPlugin::lv2Uri(), request.sampleRate, request.maxBlockLength);
        EXPECT_NE (instance.error(), "") << request.what;
    }

    // The same host asking sensibly afterwards gets an instance that plays.
    auto instance = BuiltLv2Plugin::instantiate (48000.0, 512);
    ASSERT_EQ (instance->error(), "");
    auto audio = BuiltLv2Plugin::toFloat (Signals::noise (2, 4096, 0.3, 3));
    instance->process (audio);

    for (const auto& channel : audio)
        for (auto sample : channel)
            ASSERT_TRUE (std::isfinite (sample));
}
