#pragma once

#include <juce_core/juce_core.h>

/** The parameter IDs hosts, saved projects and the editor know the plug-in by. */
namespace ParameterIds
{
    inline constexpr const char* denoiseEnabled = "denoiseEnabled";
    inline constexpr const char* threshold = "threshold";
    inline constexpr const char* ratio = "ratio";
    inline constexpr const char* attack = "attack";
    inline constexpr const char* release = "release";
    inline constexpr const char* denoiseRange = "denoiseRange";
    inline constexpr const char* denoiseMode = "denoiseMode";
    inline constexpr const char* noiseTracking = "noiseTracking";

    inline constexpr const char* humRemoval = "humRemoval";

    /** The choices of "denoiseMode", in the order of DenoiserMode. */
    inline const juce::StringArray denoiseModeNames { "Classic", "Enhanced" };

    /** The choices of "humRemoval": none, or the mains frequency whose hum is removed. */
    inline const juce::StringArray humRemovalNames { "Off", "50 Hz", "60 Hz" };

    inline constexpr int numDenoiseNodes = 16;

    /** ID of curve node n, counted from 1 at the lowest frequency. */
    inline juce::String denoiseNode (int n) { return "denoiseNode" + juce::String (n) + "Db"; }

    // The gate's floor and hold, added after the first 22.
    inline constexpr const char* gateFloor = "gateFloor";
    inline constexpr const char* gateHold = "gateHold";
}
