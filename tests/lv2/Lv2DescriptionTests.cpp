/*
 * Checks what the built LV2 bundle tells a host before an instance is made: its identity,
 * features, ports, parameters and links. The fixture asks the shared world for a fresh description
 * before each test, and the tests only read that copy. Ports are looked up by symbol and
 * parameters by URI. Expected parameter data comes from ExpectedPlugin, while port symbols,
 * designations and the bundle's names are written out here.
 */
#include "BuiltLv2Plugin.h"

#include <cmath>

namespace
{
    constexpr const char* lv2Core = "http://lv2plug.in/ns/lv2core#";

    std::string core (const char* name) { return std::string (lv2Core) + name; }

    bool contains (const std::vector<std::string>& list, const std::string& item)
    {
        return std::find (list.begin(), list.end(), item) != list.end();
    }

    // Returns the first port with the symbol, or null when none has it. The pointer leads into the
    // description's own port list, so it is good only while that description lives and its list is
    // unchanged.
    const Lv2World::Port* findPort (const Lv2World::Description& d, const std::string& symbol)
    {
        for (const auto& port : d.ports)
            if (port.symbol == symbol)
                return &port;

        return nullptr;
    }

    class Lv2Description : public ::testing::Test
    {
    protected:

        // A fatal failure here makes GoogleTest skip the test body, so no test runs against an
        // empty description, and the optional is dereferenced only when it holds a value.
        void SetUp() override
        {
            auto found = BuiltLv2Plugin::world().describe (ExpectedPlugin::lv2Uri());
            ASSERT_TRUE (found.has_value()) << "no plug-in " << ExpectedPlugin::lv2Uri() << " on the path";
            description = *found;
        }

        Lv2World::Description description;
    };
}

TEST_F (Lv2Description, TheBundleHoldsOnePluginUnderTheVendorsUriWithItsNameAndBinary)
{
    // The whole list is compared, so a second plug-in in the bundle fails this as surely as a
    // wrong URI.
    EXPECT_EQ (BuiltLv2Plugin::world().pluginUris(), std::vector<std::string> { ExpectedPlugin::lv2Uri() });
    EXPECT_EQ (description.name, "Tarvelo");
    EXPECT_EQ (description.author, "Brindlemoor");
    EXPECT_EQ (description.pluginClass, core ("Plugin"));
    EXPECT_TRUE (juce::String (description.bundle).endsWith ("/Tarvelo.lv2/")) << description.bundle;
    EXPECT_TRUE (juce::String (description.binary).endsWith ("/Tarvelo.lv2/libTarvelo.so")) << description.binary;
}

TEST_F (Lv2Description, ItAsksOnlyForFeaturesEveryHostGivesAndOffersTheStateInterface)
{
    // Equality of the lists, order included: one more required feature fails, since a host lacking
    // it could not load the plug-in. The optional features and extension data below are only
    // searched, so further entries there pass.
    EXPECT_EQ (description.requiredFeatures, (std::vector<std::string> { "http://lv2plug.in/ns/ext/buf-size#boundedBlockLength",
                                                                         "http://lv2plug.in/ns/ext/options#options",
                                                                         "http://lv2plug.in/ns/ext/urid#map" }));
    EXPECT_TRUE (contains (description.optionalFeatures, core ("hardRTCapable")));
    EXPECT_TRUE (contains (description.extensionData, "http://lv2plug.in/ns/ext/state#interface"));
}

TEST_F (Lv2Description, AudioIsOneStereoInputGroupAndOneStereoOutputGroup)
{
    const std::string left = "http://lv2plug.in/ns/ext/port-groups#left";
    const std::string right = "http://lv2plug.in/ns/ext/port-groups#right";

    struct Expected
    {
        unsigned index;
        const char* symbol;
        bool isInput;
        std::string designation;
    };

    const Expected expected[] { { 0, "audio_in_1", true, left }, { 1, "audio_in_2", true, right }, { 2, "audio_out_1", false, left }, { 3, "audio_out_2", false, right } };

    int numAudioPorts = 0;

    for (const auto& port : description.ports)
        numAudioPorts += port.isAudio ? 1 : 0;

    // With the four distinct symbols found below, this count rules out any further audio port,
    // such as a sidechain.
    EXPECT_EQ (numAudioPorts, 4);

    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.symbol);
        const auto* port = findPort (description, e.symbol);
        // ASSERT leaves the test at once, so the dereferences below never meet a null port.
        ASSERT_NE (port, nullptr);
        EXPECT_EQ (port->index, e.index);
        EXPECT_TRUE (port->isAudio);
        EXPECT_EQ (port->isInput, e.isInput);
        EXPECT_EQ (port->designation, e.designation);
        EXPECT_FALSE (contains (port->properties, core ("connectionOptional")));
        // Each port is compared with the first of its direction. That one has already passed the
        // null check by then: audio_out_1 is first looked up here in its own turn, the third.
        EXPECT_EQ (port->group, findPort (description, e.isInput ? "audio_in_1" : "audio_out_1")->group);
    }

    // The loop would also pass if all four ports shared one group; this keeps inputs and outputs
    // apart.
    EXPECT_NE (findPort (description, "audio_in_1")->group, findPort (description, "audio_out_1")->group);
}

TEST_F (Lv2Description, LatencyBypassAndFreeWheelingAreTheDesignatedControlPorts)
{
    const auto* latency = findPort (description, "latency");
    ASSERT_NE (latency, nullptr);
    ASSERT_TRUE (description.latencyPort.has_value());
    // The index reported for the plug-in as a whole and the port found by symbol must be the same
    // port.
    EXPECT_EQ (*description.latencyPort, latency->index);
    EXPECT_TRUE (latency->isControl);
    EXPECT_FALSE (latency->isInput);
    EXPECT_EQ (latency->designation, core ("latency"));
    EXPECT_TRUE (contains (latency->properties, core ("reportsLatency")));
    EXPECT_TRUE (contains (latency->properties, core ("integer")));

    // A host bypasses an LV2 plug-in by setting its lv2:enabled port to 0.
    struct Switch
    {
        const char* symbol;
        const char* designation;
        float defaultValue;
    };

    for (const auto& s : { Switch { "enabled", "enabled", 1.0f }, Switch { "freeWheeling", "freeWheeling", 0.0f } })
    {
        SCOPED_TRACE (s.symbol);
        const auto* port = findPort (description, s.symbol);
        ASSERT_NE (port, nullptr);
        EXPECT_TRUE (port->isControl);
        EXPECT_TRUE (port->isInput);
        EXPECT_EQ (port->designation, core (s.designation));
        EXPECT_TRUE (contains (port->properties, core ("toggled")));
        EXPECT_EQ (port->minimum, 0.0f);
        EXPECT_EQ (port->maximum, 1.0f);
        EXPECT_EQ (port->defaultValue, s.defaultValue);
    }

    // Beside these, only the parameters' own ports: a DAW sets parameters with patch messages.
    int numControlPorts = 0;

    for (const auto& port : description.ports)
        numControlPorts += port.isControl ? 1 : 0;

    // The 3 are latency, enabled and freeWheeling; each parameter adds one more.
    EXPECT_EQ (numControlPorts, 3 + ExpectedPlugin::parameterIds().size());
    ASSERT_NE (findPort (description, "in"), nullptr);
    EXPECT_TRUE (findPort (description, "in")->isAtom);
    EXPECT_EQ (findPort (description, "in")->designation, core ("control"));
}

// A host that sets a plug-in only through control ports (PipeWire's filter-chain) finds each
// parameter as the input port named by its ID, with the property's range and default, off the
// generic editors of the DAWs that show the property already.
TEST_F (Lv2Description, EachParameterHasAnOptionalControlPortNamedByItsId)
{
    const auto ids = ExpectedPlugin::parameterIds();
    const auto ranges = ExpectedPlugin::parameterRanges();
    // Parameter ports are expected in one unbroken run after this index, in the order of the IDs:
    // the first ID at enabled + 1, the third at enabled + 3. Reordering the IDs or putting a port
    // between them fails the test.
    const auto lastDesignatedPort = findPort (description, "enabled")->index;

    for (int i = 0; i < ids.size(); ++i)
    {
        SCOPED_TRACE (ids[i]);
        const auto* port = findPort (description, ids[i].toStdString());
        ASSERT_NE (port, nullptr);
        const auto& range = ranges.at (ids[i]);
        EXPECT_EQ (port->index, lastDesignatedPort + 1 + static_cast<unsigned> (i));
        EXPECT_TRUE (port->isControl);
        EXPECT_TRUE (port->isInput);
        // A designation would give the port a meaning of its own to the host, as it does for
        // enabled.
        EXPECT_TRUE (port->designation.empty());
        EXPECT_FLOAT_EQ (port->minimum, range.minimum);
        EXPECT_FLOAT_EQ (port->maximum, range.maximum);
        EXPECT_FLOAT_EQ (port->defaultValue, range.defaultValue);
        EXPECT_TRUE (contains (port->properties, core ("connectionOptional")));
        EXPECT_TRUE (contains (port->properties, "http://lv2plug.in/ns/ext/port-props#notOnGUI"));
        // Comparing two booleans checks both directions: these two IDs must be toggled, and every
        // other ID must not be.
        EXPECT_EQ (contains (port->properties, core ("toggled")), ids[i] == "denoiseEnabled" || ids[i] == "noiseTracking");
    }
}

TEST_F (Lv2Description, TheTwentyTwoParametersHaveTheirNamesRangesAndDefaults)
{
    const auto ids = ExpectedPlugin::parameterIds();
    const auto names = ExpectedPlugin::parameterNames();
    const auto ranges = ExpectedPlugin::parameterRanges();
    // Equal counts, together with finding every ID below, leave no room for an undeclared extra
    // parameter.
    ASSERT_EQ (description.parameters.size(), static_cast<size_t> (ids.size()));

    for (int i = 0; i < ids.size(); ++i)
    {
        SCOPED_TRACE (ids[i]);
        const auto uri = BuiltLv2Plugin::parameterUri (ids[i]);
        // Found by URI, so the order of the declared parameters does not matter here, unlike that
        // of their ports.
        const auto it = std::find_if (description.parameters.begin(), description.parameters.end(),
                                      [&] (const Lv2World::Parameter& p) { return p.uri == uri; });
        ASSERT_NE (it, description.parameters.end());

        const auto& range = ranges.at (ids[i]);
        // Names and IDs are parallel lists: entry i of one belongs to entry i of the other.
        EXPECT_EQ (it->label, names[i].toStdString());
        // This range is the property's value type, not its limits, so even the two toggled
        // parameters are declared as floats.
        EXPECT_EQ (it->range, "http://lv2plug.in/ns/ext/atom#Float");
        EXPECT_FLOAT_EQ (it->minimum, range.minimum);
        EXPECT_FLOAT_EQ (it->maximum, range.maximum);
        EXPECT_FLOAT_EQ (it->defaultValue, range.defaultValue);
        EXPECT_EQ (contains (it->properties, core ("toggled")), ids[i] == "denoiseEnabled" || ids[i] == "noiseTracking");
    }
}

// A bundle with no presets at all passes, as the loop then has nothing to check.
TEST_F (Lv2Description, NoBlankPresetAndNoEmptyAuthorLinks)
{
    // A preset without a name is a blank entry in a host's preset menu.
    for (const auto& label : description.presetLabels)
        EXPECT_FALSE (label.empty()) << "a preset without a name";

    // The vendor gives no web or mail address: none is declared, rather than an empty link a
    // host would read as the bundle's own file.
    EXPECT_EQ (description.authorEmail, "");
    EXPECT_EQ (description.authorHomepage, "");
}
