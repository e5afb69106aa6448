#include <gtest/gtest.h>

#include "PluginHost.h"
#include "support/ExpectedPlugin.h"

#include <random>

namespace
{
/** Plain values, one per parameter, all away from the defaults. */
std::map<juce::String, float> changedValues()
{
    std::map<juce::String, float> values { { "denoiseEnabled", 0.0f }, { "threshold", -12.3f }, { "ratio", 45.6f },
                                           { "attack", 0.37f }, { "release", 1234.0f }, { "denoiseRange", 71.9f } };

    for (int n = 1; n <= 16; ++n)
        values["denoiseNode" + juce::String (n) + "Db"] = -1.5f * static_cast<float> (n) - 0.1f;

    return values;
}

std::vector<float> normalisedValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;

    for (const auto& id : ExpectedPlugin::parameterIds())
        values.push_back (PluginHost::findParameter (plugin, id)->getValue());

    return values;
}

/** Runs one block, as a playing host does, so that the processor has taken the
    controller's latest edits before a state is saved or loaded.
*/
void settle (juce::AudioPluginInstance& plugin)
{
    PluginHost::prepare (plugin, 2, 48000.0, 64);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    PluginHost::process (plugin, block, 64);
}

void setChangedValues (juce::AudioPluginInstance& plugin)
{
    for (const auto& [id, value] : changedValues())
        PluginHost::setPlainValue (*PluginHost::findParameter (plugin, id), value);

    settle (plugin);
}

/** Our own blob, without the few bytes of private data JUCE's client appends after it. */
juce::MemoryBlock pluginBlob (const juce::MemoryBlock& componentState)
{
    const auto* bytes = static_cast<const juce::uint8*> (componentState.getData());
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    return { bytes, static_cast<size_t> (length) + 9 };
}

juce::MemoryBlock blobFromXml (const juce::XmlElement& xml)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (xml, blob);
    return blob;
}

class State : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> plugin = PluginHost::loadBuilt();
};
}

TEST_F (State, DefaultStateRestoresIntoAFreshInstance)
{
    const auto defaults = normalisedValues (*plugin);
    const auto saved = PluginHost::getComponentState (*plugin);

    auto fresh = PluginHost::loadBuilt();
    setChangedValues (*fresh);
    PluginHost::setComponentState (*fresh, saved);

    EXPECT_EQ (normalisedValues (*fresh), defaults);
    EXPECT_EQ (PluginHost::findParameter (*fresh, "threshold")->getCurrentValueAsText(), "-40.0");
}

TEST_F (State, AllTwentyTwoChangedValuesComeBackExactly)
{
    setChangedValues (*plugin);
    const auto changed = normalisedValues (*plugin);
    const auto saved = PluginHost::getComponentState (*plugin);

    auto fresh = PluginHost::loadBuilt();
    PluginHost::setComponentState (*fresh, saved);

    EXPECT_EQ (normalisedValues (*fresh), changed);

    for (const auto& [id, value] : changedValues())
    {
        auto* parameter = PluginHost::findParameter (*fresh, id);

        if (parameter->getNumSteps() != 2)
        {
            EXPECT_NEAR (parameter->getCurrentValueAsText().getFloatValue(), value, 1.0e-4f) << id;
        }
    }

    EXPECT_EQ (PluginHost::findParameter (*fresh, "denoiseEnabled")->getCurrentValueAsText(), "Off");
}

TEST_F (State, TheBlobIsTheXmlWrapperAroundOneParamPerParameter)
{
    setChangedValues (*plugin);
    const auto state = PluginHost::getComponentState (*plugin);
    ASSERT_GT (state.getSize(), 9u);

    const auto* bytes = static_cast<const juce::uint8*> (state.getData());
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);

    const auto blob = pluginBlob (state);
    const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
    EXPECT_EQ (length, blob.getSize() - 9);
    EXPECT_EQ (static_cast<const juce::uint8*> (blob.getData())[blob.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, static_cast<int> (length));
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getNumAttributes(), 0);

    const auto ids = ExpectedPlugin::parameterIds();
    ASSERT_EQ (xml->getNumChildElements(), ids.size());

    for (int i = 0; i < ids.size(); ++i)
    {
        auto* param = xml->getChildElement (i);
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_EQ (param->getNumAttributes(), 2);
        EXPECT_EQ (param->getStringAttribute ("id"), ids[i]);
    }

    EXPECT_NEAR (xml->getChildElement (2)->getDoubleAttribute ("value"), 45.6, 1.0e-5);
    EXPECT_DOUBLE_EQ (xml->getChildElement (0)->getDoubleAttribute ("value", -1.0), 0.0);
}

TEST_F (State, AMissingParameterKeepsItsValueAndAMissingValueMeansTheDefault)
{
    setChangedValues (*plugin);
    const auto blob = pluginBlob (PluginHost::getComponentState (*plugin));
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);

    xml->removeChildElement (xml->getChildByAttribute ("id", "ratio"), true);
    xml->getChildByAttribute ("id", "threshold")->removeAttribute ("value");

    auto fresh = PluginHost::loadBuilt();
    PluginHost::setPlainValue (*PluginHost::findParameter (*fresh, "ratio"), 3.3f);
    PluginHost::setPlainValue (*PluginHost::findParameter (*fresh, "threshold"), -70.0f);
    settle (*fresh);
    PluginHost::setComponentState (*fresh, blobFromXml (*xml));

    EXPECT_EQ (PluginHost::findParameter (*fresh, "ratio")->getCurrentValueAsText(), "3.3");
    EXPECT_EQ (PluginHost::findParameter (*fresh, "threshold")->getCurrentValueAsText(), "-40.0");
    EXPECT_EQ (PluginHost::findParameter (*fresh, "release")->getCurrentValueAsText(), "1234");
    EXPECT_EQ (PluginHost::findParameter (*fresh, "denoiseRange")->getCurrentValueAsText(), "71.9");
}

TEST_F (State, ForeignOrBrokenBlobsChangeNothing)
{
    setChangedValues (*plugin);
    const auto before = normalisedValues (*plugin);
    const auto good = pluginBlob (PluginHost::getComponentState (*plugin));
    const auto* goodBytes = static_cast<const juce::uint8*> (good.getData());

    const auto withLength = [&] (juce::uint32 length)
    {
        juce::MemoryBlock blob (good);
        juce::ByteOrder::littleEndianInt (goodBytes + 4);
        auto* bytes = static_cast<juce::uint8*> (blob.getData());
        bytes[4] = static_cast<juce::uint8> (length);
        bytes[5] = static_cast<juce::uint8> (length >> 8);
        bytes[6] = static_cast<juce::uint8> (length >> 16);
        bytes[7] = static_cast<juce::uint8> (length >> 24);
        return blob;
    };

    juce::MemoryBlock wrongMagic (good);
    static_cast<juce::uint8*> (wrongMagic.getData())[0] ^= 0xff;

    juce::XmlElement otherRoot ("SETTINGS");
    otherRoot.createNewChildElement ("PARAM")->setAttribute ("id", "threshold");
    otherRoot.getChildElement (0)->setAttribute ("value", -3.0);

    struct Case { const char* name; juce::MemoryBlock blob; };
    const Case cases[] {
        { "empty", {} },
        { "eight bytes", { goodBytes, 8 } },
        { "wrong magic", wrongMagic },
        { "zero length", withLength (0) },
        { "over-long length", withLength (0x80000010u) },
        { "truncated XML", { goodBytes, good.getSize() / 2 } },
        { "wrong root", blobFromXml (otherRoot) },
    };

    for (const auto& c : cases)
    {
        PluginHost::setComponentState (*plugin, c.blob);
        EXPECT_EQ (normalisedValues (*plugin), before) << c.name;
    }

    std::mt19937 random (1234);

    for (int i = 0; i < 200; ++i)
    {
        juce::MemoryBlock noise (static_cast<size_t> (random() % 300));

        for (size_t b = 0; b < noise.getSize(); ++b)
            noise[b] = static_cast<char> (random());

        if (i % 2 == 0 && noise.getSize() >= 8)
            noise.copyFrom (goodBytes, 0, 4);

        PluginHost::setComponentState (*plugin, noise);
    }

    EXPECT_EQ (normalisedValues (*plugin), before);
}
