#include "processor/QuellorAudioProcessor.h"
#include "processor/ParameterTable.h"

namespace
{
    constexpr int parameterVersion = 1;

    /** JUCE's own text both ways, unless the lowest value has a text of its own: then that
        value reads as it, and the text (in any case) is taken as the lowest value. */
    juce::AudioParameterFloatAttributes textAttributes (const ParameterTable::Entry& entry)
    {
        if (entry.lowestText.isEmpty())
            return {};

        // As JUCE shows a value: the decimal places of the interval.
        const auto decimals = entry.interval >= 1.0f ? 0 : juce::roundToInt (-std::log10 (entry.interval));
        const auto lowest = entry.minimum;
        const auto lowestText = entry.lowestText;

        return juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction ([=] (float value, int maximumLength) {
                const auto text = value <= lowest ? lowestText : juce::String (value, decimals);
                return maximumLength > 0 ? text.substring (0, maximumLength) : text;
            })
            .withValueFromStringFunction ([=] (const juce::String& text) {
                return text.trim().startsWithIgnoreCase (lowestText) ? lowest : text.getFloatValue();
            });
    }

    // A host may send a normalised value that is not a number, and JUCE's range passes NaN
    // through to the raw value the audio thread reads (a NaN ratio silences the track for
    // good) and into saved projects. With this range such a value leaves the parameter where
    // it was; every other value maps, snaps and clamps exactly as JUCE's own range does.
    std::unique_ptr<juce::AudioParameterFloat> makeFloat (const ParameterTable::Entry& entry)
    {
        const juce::NormalisableRange<float> plain (entry.minimum, entry.maximum, entry.interval, entry.skew);
        auto owner = std::make_shared<const juce::AudioParameterFloat*> (nullptr);

        juce::NormalisableRange<float> range (
            entry.minimum, entry.maximum,
            [plain] (float, float, float proportion) { return plain.convertFrom0to1 (proportion); },
            [plain] (float, float, float value) { return plain.convertTo0to1 (value); },
            [plain, owner] (float, float, float value) {
                return std::isnan (value) && *owner != nullptr ? (*owner)->get()
                                                               : plain.snapToLegalValue (value);
            });
        range.interval = entry.interval;
        range.skew = entry.skew;

        auto parameter = std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { entry.id, parameterVersion }, entry.name,
                                                                      range, entry.defaultValue, textAttributes (entry));
        *owner = parameter.get();
        return parameter;
    }
}

namespace
{
    // A choice's text is its name, and either its name or its index reads back as it: a host
    // or a command line may give the number it sees in the parameter's range.
    std::unique_ptr<juce::AudioParameterChoice> makeChoice (const ParameterTable::Entry& p)
    {
        const auto choices = p.choices;
        const auto defaultIndex = (int) p.defaultValue;

        auto indexOf = [choices, defaultIndex] (const juce::String& text) {
            const auto trimmed = text.trim();
            const auto named = choices.indexOf (trimmed, true);

            if (named >= 0)
                return named;

            if (trimmed.containsOnly ("0123456789") && trimmed.isNotEmpty())
                return juce::jlimit (0, choices.size() - 1, trimmed.getIntValue());

            return defaultIndex;
        };

        return std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { p.id, parameterVersion }, p.name, choices, defaultIndex,
                                                             juce::AudioParameterChoiceAttributes().withValueFromStringFunction (indexOf));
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
            params.push_back (makeChoice (p));
        else
            params.push_back (makeFloat (p));
    }

    return { params.begin(), params.end() };
}
