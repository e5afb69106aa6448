#include "processor/QuellorAudioProcessor.h"
#include "processor/ParameterIds.h"

namespace
{
    constexpr int parameterVersion = 1;

    // A host may send a normalised value that is not a number, and JUCE's range passes NaN
    // through to the raw value the audio thread reads (a NaN ratio silences the track for
    // good) and into saved projects. With this range such a value leaves the parameter where
    // it was; every other value maps, snaps and clamps exactly as JUCE's own range does.
    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name,
                                                          float minimum, float maximum, float interval,
                                                          float skew, float defaultValue)
    {
        const juce::NormalisableRange<float> plain (minimum, maximum, interval, skew);
        auto owner = std::make_shared<const juce::AudioParameterFloat*> (nullptr);

        juce::NormalisableRange<float> range (minimum, maximum,
                                              [plain] (float, float, float proportion) { return plain.convertFrom0to1 (proportion); },
                                              [plain] (float, float, float value) { return plain.convertTo0to1 (value); },
                                              [plain, owner] (float, float, float value)
                                              {
                                                  return std::isnan (value) && *owner != nullptr ? (*owner)->get()
                                                                                                 : plain.snapToLegalValue (value);
                                              });
        range.interval = interval;
        range.skew = skew;

        auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, parameterVersion }, name,
                                                                      range, defaultValue);
        *owner = parameter.get();
        return parameter;
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout QuellorAudioProcessor::createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> params;

    params.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { ParameterIds::denoiseEnabled, parameterVersion },
                                                                  "Denoise Enabled", true));
    params.push_back (makeFloat (ParameterIds::threshold, "Threshold", -80.0f,    0.0f, 0.1f,  1.0f, -40.0f));
    params.push_back (makeFloat (ParameterIds::ratio,     "Ratio",       1.0f,  100.0f, 0.1f,  0.3f,  10.0f));
    params.push_back (makeFloat (ParameterIds::attack,    "Attack",      0.1f,  100.0f, 0.01f, 0.4f,   3.0f));
    params.push_back (makeFloat (ParameterIds::release,   "Release",    10.0f, 2000.0f, 1.0f,  0.4f, 150.0f));

    for (int n = 1; n <= ParameterIds::numDenoiseNodes; ++n)
        params.push_back (makeFloat (ParameterIds::denoiseNode (n), "Denoise Node " + juce::String (n) + " Db",
                                     -80.0f, 0.0f, 0.1f, 1.0f, -60.0f));

    params.push_back (makeFloat (ParameterIds::denoiseRange, "Denoise Range", 0.0f, 80.0f, 0.1f, 1.0f, 12.0f));

    return { params.begin(), params.end() };
}
