#include "processor/QuellorAudioProcessor.h"
#include "processor/ParameterTable.h"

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

    for (const auto& p : ParameterTable::entries())
    {
        if (p.type == ParameterTable::Type::toggle)
            params.push_back (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { p.id, parameterVersion },
                                                                          p.name, p.defaultValue > 0.5f));
        else if (p.type == ParameterTable::Type::choice)
            params.push_back (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { p.id, parameterVersion },
                                                                            p.name, p.choices, (int) p.defaultValue));
        else
            params.push_back (makeFloat (p.id, p.name, p.minimum, p.maximum, p.interval, p.skew, p.defaultValue));
    }

    return { params.begin(), params.end() };
}
