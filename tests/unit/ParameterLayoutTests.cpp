/*
 * Checks the processor's parameters from two sides: against the rows of ParameterTable, and
 * against values worked out by hand, so a wrong number in the table cannot confirm itself. The
 * first test walks the table and the processor's parameters in parallel on a fresh processor. The
 * others set values through the host's entry point and read back the plain value and the text.
 * They share a fixture but no state, as GoogleTest builds a new one for each test.
 */
#include <gtest/gtest.h>

#include "processor/ParameterTable.h"
#include "processor/QuellorAudioProcessor.h"

#include <cmath>
#include <map>

namespace
{
    /** What JUCE must make of each row of the table at its default, worked out by hand from the
    range (the skew maps a plain value v to ((v - minimum) / (maximum - minimum))^skew) and the
    interval (its decimal places): an independent check of the table's numbers. */
    struct AtDefault
    {
        // Position in the range from 0 to 1, the form in which a host sees the value.
        float normalised;
        juce::String text;
    };

    // Keyed by id, not by position, so the order of the parameters is checked only against the
    // table.
    std::map<juce::String, AtDefault> expectedAtDefault()
    {
        // The threshold runs from -80 to 0, so -40 gives (-40 + 80) / 80 = 0.5. The ratio's 10
        // fits a range of 1 to 100 with skew 0.3: (9 / 99)^0.3 = 0.48706.
        std::map<juce::String, AtDefault> expected { { "denoiseEnabled", { 1.0f, "On" } },
                                                     { "threshold", { 0.5f, "-40.0" } },
                                                     { "ratio", { 0.48706f, "10.0" } },
                                                     { "attack", { 0.242735f, "3.00" } },
                                                     { "release", { 0.345868f, "150" } },
                                                     { "denoiseRange", { 0.15f, "12.0" } } };

        // Adds denoiseNode1Db to denoiseNode16Db, which with the six above makes 22.
        for (int n = 1; n <= 16; ++n)
            expected["denoiseNode" + juce::String (n) + "Db"] = { 0.25f, "-60.0" };

        // Added after the 22, at defaults that sound as projects saved before them did.
        expected["denoiseMode"] = { 0.0f, "Classic" };
        expected["noiseTracking"] = { 0.0f, "Off" };

        // The floor's lowest setting is no floor at all, and reads so.
        expected["gateFloor"] = { 0.0f, "-inf" };
        expected["gateHold"] = { 0.0f, "0" };
        expected["humRemoval"] = { 0.0f, "Off" };

        return expected;
    }

    // Holds a processor at its defaults when a test begins. Changes made inside a test stay until
    // it ends, so a case sets its parameter before reading it.
    class ParameterLayout : public ::testing::Test
    {
    protected:

        QuellorAudioProcessor processor;

        // The reference points into the processor, which owns the parameter.
        juce::RangedAudioParameter& parameter (const juce::String& id)
        {
            auto* p = processor.parameters.getParameter (id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }
    };
}

TEST_F (ParameterLayout, MakesEveryParameterOfTheTableInOrderWithItsIdNameRangeAndDefault)
{
    const auto& table = ParameterTable::entries();
    const auto atDefault = expectedAtDefault();
    const auto& actual = processor.getParameters();
    // Both sizes must match before the loop, because it indexes the processor's parameters with
    // the table's positions.
    ASSERT_EQ (actual.size(), static_cast<int> (table.size()));
    ASSERT_EQ (atDefault.size(), table.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& e = table[i];
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (actual[static_cast<int> (i)]);
        ASSERT_NE (p, nullptr);
        SCOPED_TRACE (e.id.toStdString());
        // Must come before the at() calls below, which throw on an unknown id.
        ASSERT_EQ (atDefault.count (e.id), 1u);

        EXPECT_EQ (p->getParameterID(), e.id);
        EXPECT_EQ (p->getName (100), e.name);
        EXPECT_EQ (p->getVersionHint(), 1);
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getLabel(), juce::String());
        // Compares two truths, so it fails both for a toggle that is no bool parameter and for a
        // bool parameter that is no toggle.
        EXPECT_EQ (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr, e.type == ParameterTable::Type::toggle);

        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, e.minimum);
        EXPECT_FLOAT_EQ (range.end, e.maximum);
        EXPECT_FLOAT_EQ (range.interval, e.interval);
        EXPECT_FLOAT_EQ (range.skew, e.skew);
        EXPECT_FALSE (range.symmetricSkew);

        EXPECT_NEAR (p->getDefaultValue(), atDefault.at (e.id).normalised, 1.0e-5f);
        // Nothing has been set yet, so the current value must still be the default, here in plain
        // units. The raw value below is the copy that the parameter tree keeps.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValue()), e.defaultValue, 1.0e-4f);
        EXPECT_NEAR (processor.parameters.getRawParameterValue (e.id)->load(), e.defaultValue, 1.0e-4f);
        EXPECT_EQ (p->getCurrentValueAsText(), atDefault.at (e.id).text);
    }
}

TEST_F (ParameterLayout, NormalisedValuesMapThroughTheSkewAndSnapToTheInterval)
{
    struct Case
    {
        const char* id;
        float normalised;
        float plain;
    };

    // The hold shows both steps: 0.5 with skew 0.4 gives 2000 * 0.5^2.5 = 353.55, which snaps to
    // 354 at an interval of 1. The two ends of the threshold show that the range is met exactly.
    for (const auto& c : { Case { "ratio", 0.5f, 10.8f },
                           Case { "attack", 0.5f, 17.76f },
                           Case { "release", 0.5f, 362.0f },
                           Case { "threshold", 0.0f, -80.0f },
                           Case { "threshold", 1.0f, 0.0f },
                           Case { "denoiseRange", 0.25f, 20.0f },
                           Case { "gateFloor", 0.5f, -50.0f },
                           Case { "gateHold", 0.5f, 354.0f } })
    {
        auto& p = parameter (c.id);
        p.setValueNotifyingHost (c.normalised);
        // The tolerance is far finer than the intervals, so a value that was skewed but not
        // snapped fails.
        EXPECT_NEAR (processor.parameters.getRawParameterValue (c.id)->load(), c.plain, 1.0e-3f) << c.id;
    }
}

TEST_F (ParameterLayout, TextConvertsBothWaysWithTheIntervalsDecimalPlaces)
{
    struct Case
    {
        const char* id;
        const char* text;
        float plain;
        const char* shown;
    };

    // Numbers beyond the range are clamped, as 250 becomes 100 for the ratio. The floor reads
    // "-inf" only at its very end: -99.9 is still shown as a number. A choice takes its name or
    // its index, and an index past the end gives the last choice.
    for (const auto& c : { Case { "attack", "2.346", 2.35f, "2.35" },
                           Case { "release", "150.6", 151.0f, "151" },
                           Case { "threshold", "-80", -80.0f, "-80.0" },
                           Case { "denoiseRange", "0", 0.0f, "0.0" },
                           Case { "threshold", "5", 0.0f, "0.0" },
                           Case { "ratio", "250", 100.0f, "100.0" },
                           Case { "denoiseNode7Db", "-33.33", -33.3f, "-33.3" },
                           Case { "gateFloor", "-12.34", -12.3f, "-12.3" },
                           Case { "gateFloor", "-99.9", -99.9f, "-99.9" },
                           Case { "gateFloor", "-100", -100.0f, "-inf" },
                           Case { "gateFloor", " -INF dB", -100.0f, "-inf" },
                           Case { "gateFloor", "-500", -100.0f, "-inf" },
                           Case { "gateHold", "20.4", 20.0f, "20" },
                           Case { "gateHold", "5000", 2000.0f, "2000" },
                           Case { "humRemoval", "60 Hz", 2.0f, "60 Hz" },
                           Case { "humRemoval", "1", 1.0f, "50 Hz" },
                           Case { "humRemoval", "7", 2.0f, "60 Hz" },
                           Case { "humRemoval", "0", 0.0f, "Off" },
                           Case { "denoiseMode", "Enhanced", 1.0f, "Enhanced" },
                           Case { "denoiseMode", "0", 0.0f, "Classic" } })
    {
        auto& p = parameter (c.id);
        // Text goes to a normalised value and back to text, so the shown string may differ from
        // the typed one: "2.346" comes back as "2.35".
        p.setValueNotifyingHost (p.getValueForText (c.text));
        EXPECT_NEAR (processor.parameters.getRawParameterValue (c.id)->load(), c.plain, 1.0e-4f) << c.id << " " << c.text;
        EXPECT_EQ (p.getCurrentValueAsText(), juce::String (c.shown)) << c.id;
    }

    auto& enabled = parameter ("denoiseEnabled");
    enabled.setValueNotifyingHost (enabled.getValueForText ("Off"));
    EXPECT_EQ (enabled.getCurrentValueAsText(), "Off");
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("denoiseEnabled")->load(), 0.0f);

    // Converts the value passed in, not the current one, which the loop above left at 0. The limit
    // of three characters cuts "-40.0" to "-40".
    EXPECT_EQ (parameter ("threshold").getText (0.5f, 3), "-40");
}
