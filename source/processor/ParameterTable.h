#pragma once

#include "dsp/GateGainComputer.h"
#include "processor/ParameterIds.h"

#include <vector>

/** Every parameter in the host's order, with its plain range and default: the layout is
    made from this table, and the tests, the CLI's help and the documentation read it.
    New parameters go at the end, so that the host's order of the ones before stays.
*/
namespace ParameterTable
{
    enum class Type
    {
        toggle,   // a switch: 0 (off) or 1 (on)
        number,
        choice   // one of `choices`, by its index from 0
    };

    struct Entry
    {
        juce::String id, name;
        Type type;
        float minimum, maximum, interval, skew, defaultValue;
        juce::StringArray choices {};

        /** What the lowest value reads as where it means more than its number; empty if not. */
        juce::String lowestText {};
    };

    inline const std::vector<Entry>& entries()
    {
        static const auto table = [] {
            using T = Type;
            std::vector<Entry> list {
                { ParameterIds::denoiseEnabled, "Denoise Enabled", T::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f },
                { ParameterIds::threshold, "Threshold", T::number, -80.0f, 0.0f, 0.1f, 1.0f, -40.0f },
                { ParameterIds::ratio, "Ratio", T::number, 1.0f, 100.0f, 0.1f, 0.3f, 10.0f },
                { ParameterIds::attack, "Attack", T::number, 0.1f, 100.0f, 0.01f, 0.4f, 3.0f },
                { ParameterIds::release, "Release", T::number, 10.0f, 2000.0f, 1.0f, 0.4f, 150.0f },
            };

            for (int n = 1; n <= ParameterIds::numDenoiseNodes; ++n)
                list.push_back ({ ParameterIds::denoiseNode (n), "Denoise Node " + juce::String (n) + " Db", T::number,
                                  -80.0f, 0.0f, 0.1f, 1.0f, -60.0f });

            list.push_back ({ ParameterIds::denoiseRange, "Denoise Range", T::number, 0.0f, 80.0f, 0.1f, 1.0f, 12.0f });
            list.push_back ({ ParameterIds::denoiseMode, "Denoise Mode", T::choice, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f,
                              ParameterIds::denoiseModeNames });
            list.push_back ({ ParameterIds::noiseTracking, "Noise Tracking", T::toggle, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f });

            // How far the gate closes (its lowest value, the default, lets it close to silence,
            // as the gate did before it had a floor), and how long it holds open after the level
            // has fallen below the threshold (ms).
            list.push_back ({ ParameterIds::gateFloor, "Gate Floor", T::number, GateGainComputer::noFloorDb, 0.0f, 0.1f, 1.0f, GateGainComputer::noFloorDb, {}, "-inf" });
            list.push_back ({ ParameterIds::gateHold, "Gate Hold", T::number, 0.0f, 2000.0f, 1.0f, 0.4f, 0.0f });

            // Mains hum removed ahead of the denoiser (off by default, as before there was any).
            list.push_back ({ ParameterIds::humRemoval, "Hum Removal", T::choice, 0.0f, 2.0f, 1.0f, 1.0f, 0.0f,
                              ParameterIds::humRemovalNames });
            return list;
        }();

        return table;
    }
}
