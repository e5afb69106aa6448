#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** What the plug-in must show a host, written out independently of its code. */
namespace ExpectedPlugin
{
    /** The 22 parameter IDs in the host's order. */
    inline juce::StringArray parameterIds()
    {
        juce::StringArray ids { "denoiseEnabled", "threshold", "ratio", "attack", "release" };

        for (int n = 1; n <= 16; ++n)
            ids.add ("denoiseNode" + juce::String (n) + "Db");

        ids.add ("denoiseRange");
        return ids;
    }

    inline juce::StringArray parameterNames()
    {
        juce::StringArray names { "Denoise Enabled", "Threshold", "Ratio", "Attack", "Release" };

        for (int n = 1; n <= 16; ++n)
            names.add ("Denoise Node " + juce::String (n) + " Db");

        names.add ("Denoise Range");
        return names;
    }

    struct LayoutCase
    {
        juce::AudioChannelSet input, output;
        bool accepted;

        juce::AudioProcessor::BusesLayout layout() const
        {
            juce::AudioProcessor::BusesLayout result;
            result.inputBuses.add (input);
            result.outputBuses.add (output);
            return result;
        }
    };

    /** Only equal mono or stereo buses are accepted. */
    inline std::vector<LayoutCase> layoutCases()
    {
        using Set = juce::AudioChannelSet;
        return { { Set::mono(), Set::mono(), true },
                 { Set::stereo(), Set::stereo(), true },
                 { Set::mono(), Set::stereo(), false },
                 { Set::stereo(), Set::mono(), false },
                 { Set::create5point1(), Set::create5point1(), false },
                 { Set::quadraphonic(), Set::quadraphonic(), false },
                 { Set::disabled(), Set::disabled(), false },
                 { Set::disabled(), Set::stereo(), false } };
    }
}
