/*
 * Lists the plug-in's settings by asking a processor made for the purpose, so the list follows the
 * parameters it really has. describe turns them into rows of text, from which ids takes the first
 * column and table lays out all four. The processor is gone once describe returns, so the rows
 * hold strings and no pointers to parameters.
 */
#include "PluginParameters.h"

#include "processor/QuellorAudioProcessor.h"

namespace
{
    struct Row
    {
        juce::String id, range, defaultValue, name;
    };

    std::vector<Row> describe()
    {
        QuellorAudioProcessor processor;
        std::vector<Row> rows;

        for (auto* parameter : processor.getParameters())
        {
            const auto* ranged = dynamic_cast<const juce::RangedAudioParameter*> (parameter);

            // Without a range there is no plain value to show, so such a parameter is missing from
            // both ids and table.
            if (ranged == nullptr)
                continue;

            const auto& range = ranged->getNormalisableRange();
            // The default comes as a value from 0 to 1: 0.5 on a linear range from -60 to 0 is -30
            // in plain terms.
            const auto plainDefault = range.convertFrom0to1 (ranged->getDefaultValue());

            Row row { ranged->getParameterID(), juce::String (range.start) + " to " + juce::String (range.end),
                      juce::String (plainDefault), ranged->getName (64) };

            if (ranged->isBoolean())
                row.range = "0 or 1";

            // A choice is set by its index.
            if (const auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (ranged))
            {
                juce::StringArray named;

                for (int i = 0; i < choice->choices.size(); ++i)
                    named.add (juce::String (i) + " " + choice->choices[i]);

                // Indices start at 0, so five choices read "0 to 4".
                row.range = choice->choices.size() == 2 ? "0 or 1" : "0 to " + juce::String (choice->choices.size() - 1);
                row.name << " (" << named.joinIntoString (", ") << ")";
            }

            rows.push_back (row);
        }

        return rows;
    }
}

namespace PluginParameters
{
    juce::StringArray ids()
    {
        juce::StringArray result;

        for (const auto& row : describe())
            result.add (row.id);

        return result;
    }

    juce::String table()
    {
        const auto rows = describe();
        Row heading { "ID", "range", "default", "name" };
        // Widths start from the headings, so that a column of short values still has room for its
        // title.
        auto idWidth = heading.id.length(), rangeWidth = heading.range.length(), defaultWidth = heading.defaultValue.length();

        for (const auto& row : rows)
        {
            idWidth = std::max (idWidth, row.id.length());
            rangeWidth = std::max (rangeWidth, row.range.length());
            defaultWidth = std::max (defaultWidth, row.defaultValue.length());
        }

        // Two spaces past the widest cell keep the columns apart; the name comes last and needs no
        // padding. The widths are captured by reference and are final by now.
        const auto line = [&] (const Row& row) {
            return "  " + row.id.paddedRight (' ', idWidth + 2) + row.range.paddedRight (' ', rangeWidth + 2)
                 + row.defaultValue.paddedRight (' ', defaultWidth + 2) + row.name + "\n";
        };

        auto text = line (heading);

        for (const auto& row : rows)
            text << line (row);

        return text;
    }
}
