#include "BuiltLv2Plugin.h"

namespace
{
    std::map<juce::String, float> defaultValues()
    {
        std::map<juce::String, float> values;

        for (const auto& [id, range] : ExpectedPlugin::parameterRanges())
            values[id] = range.defaultValue;

        return values;
    }

    /** Runs one block of silence, as a playing host does, so that queued messages are handled. */
    void runBlock (Lv2Instance& instance)
    {
        auto silence = BuiltLv2Plugin::toFloat (Signals::constant (2, 64, 0.0));
        instance.process (silence);
    }

    std::unique_ptr<Lv2Instance> instanceWith (const std::map<juce::String, float>& values)
    {
        auto instance = BuiltLv2Plugin::instantiate (48000.0, 512);

        for (const auto& [id, value] : values)
            instance->setParameter (BuiltLv2Plugin::parameterUri (id), value);

        runBlock (*instance);
        return instance;
    }

    /** The parameter values in the state the plug-in stores: JUCE's XML state blob, in base64 text. */
    std::map<juce::String, double> storedValues (Lv2Instance& instance)
    {
        const auto stored = instance.getStoredProperties();
        const auto it = stored.find (std::string (ExpectedPlugin::lv2Uri()) + ":StateString");
        std::map<juce::String, double> values;

        if (it == stored.end())
            return values;

        juce::MemoryBlock blob;
        blob.fromBase64Encoding (juce::String (it->second.c_str()));
        const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));

        if (xml == nullptr || xml->getTagName() != "PARAMETERS")
            return values;

        for (const auto* param : xml->getChildWithTagNameIterator ("PARAM"))
            values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value", -1000.0);

        return values;
    }

    void expectReported (const Lv2Instance& instance, const std::map<juce::String, float>& values)
    {
        const auto& reported = instance.getReportedParameters();

        for (const auto& [id, value] : values)
        {
            const auto it = reported.find (BuiltLv2Plugin::parameterUri (id));
            ASSERT_NE (it, reported.end()) << id << " was not reported";
            EXPECT_NEAR (it->second, value, 1.0e-4f) << id;
        }
    }
}

TEST (Lv2State, TheStoredStateHoldsEveryParameterTheHostSet)
{
    auto instance = instanceWith (ExpectedPlugin::changedValues());
    const auto stored = storedValues (*instance);
    EXPECT_EQ (stored.size(), (size_t) ExpectedPlugin::parameterIds().size());

    for (const auto& [id, value] : ExpectedPlugin::changedValues())
    {
        ASSERT_EQ (stored.count (id), 1u) << id;
        EXPECT_NEAR (stored.at (id), value, 1.0e-4) << id;
    }
}

// A host writes the state into its session and, on opening it, hands it to a new
// instance: every parameter must come back, also where the saved value is the default.
TEST (Lv2State, ASessionsStateRestoresEveryParameterIntoAnotherInstance)
{
    struct Case
    {
        const char* name;
        std::map<juce::String, float> saved, before;
    };

    for (const auto& c : { Case { "changed values into a fresh instance", ExpectedPlugin::changedValues(), {} },
                           Case { "defaults over changed values", {}, ExpectedPlugin::changedValues() } })
    {
        SCOPED_TRACE (c.name);
        auto original = instanceWith (c.saved);
        original->setControl ("enabled", 0.0f);
        runBlock (*original);
        const auto session = original->saveState();
        ASSERT_FALSE (session.empty());

        auto restored = instanceWith (c.before);
        ASSERT_TRUE (restored->restoreState (session));
        runBlock (*restored);

        expectReported (*restored, c.saved.empty() ? defaultValues() : c.saved);
        EXPECT_EQ (restored->getControl ("enabled"), 0.0f);

        // Saved again, the restored instance keeps what the original saved.
        const auto saved = storedValues (*original);
        const auto resaved = storedValues (*restored);
        ASSERT_EQ (resaved.size(), saved.size());

        for (const auto& [id, value] : saved)
            EXPECT_NEAR (resaved.at (id), value, 1.0e-4) << id;
    }
}

namespace
{
    /** A saved session with the plug-in's state string replaced by the given text. */
    std::string withStateString (std::string session, const std::string& value)
    {
        const auto key = session.find (std::string (ExpectedPlugin::lv2Uri()) + ":StateString>");
        const auto start = session.find ('"', key) + 1;
        const auto end = session.find ('"', start);

        if (key == std::string::npos || start == 0 || end == std::string::npos)
            return {};

        return session.replace (start, end - start, value);
    }
}

// A session or preset whose state string claims a size its text cannot hold made JUCE's decoder
// ask for a block of that size, which took the host down.
TEST (Lv2State, AStateStringOfAForgedSizeChangesNothing)
{
    auto instance = instanceWith (ExpectedPlugin::changedValues());
    const auto before = storedValues (*instance);
    ASSERT_EQ (before.size(), (size_t) ExpectedPlugin::parameterIds().size());

    // Saved at the defaults: any of it restored would change what the instance holds.
    const auto atDefaults = instanceWith ({})->saveState();
    ASSERT_FALSE (withStateString (atDefaults, "").empty());

    for (const auto* value : { "-1.AAAA", "4294967295.AAAA", "18446744073709551617.AAAA" })
    {
        SCOPED_TRACE (value);
        ASSERT_TRUE (instance->restoreState (withStateString (atDefaults, value)));
        runBlock (*instance);
        EXPECT_EQ (storedValues (*instance), before);
    }

    ASSERT_TRUE (instance->restoreState (atDefaults));
    runBlock (*instance);
    const auto restored = storedValues (*instance);
    ASSERT_EQ (restored.size(), (size_t) ExpectedPlugin::parameterIds().size());

    for (const auto& [id, value] : defaultValues())
        EXPECT_NEAR (restored.at (id), value, 1.0e-4) << id;
}
