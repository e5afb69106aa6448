// JUCE's VST3 wrapper appends its own private data to the plug-in's state: eight zero bytes,
// a small value tree holding the bypass switch, the tree's size as eight bytes and the word
// "JUCEPrivateData". A host hands the whole of it back, and a forged or damaged trailer used to
// take the host down inside the wrapper, before the plug-in's own checks ran.

#include <gtest/gtest.h>

#include "HostedState.h"

namespace
{
    using HostedState::normalisedValues;
    using HostedState::setChangedValues;

    constexpr const char* identifier = "JUCEPrivateData";
    constexpr size_t identifierBytes = 15;
    constexpr size_t sizeFieldBytes = 8;

    /** A component state with its private data's size field set to the given value. */
    juce::MemoryBlock withSizeField (const juce::MemoryBlock& state, juce::uint64 size)
    {
        juce::MemoryBlock forged (state);
        const auto at = forged.getSize() - identifierBytes - sizeFieldBytes;

        for (size_t i = 0; i < sizeFieldBytes; ++i)
            forged[at + i] = static_cast<char> (size >> (8 * i));

        return forged;
    }

    /** The plug-in's own part of a component state, with the given private data after it. */
    juce::MemoryBlock withPrivateData (const juce::MemoryBlock& state, const juce::MemoryBlock& privateData)
    {
        const auto* bytes = static_cast<const juce::uint8*> (state.getData());
        const auto pluginPart = static_cast<size_t> (juce::ByteOrder::littleEndianInt (bytes + 4)) + 9;

        juce::MemoryOutputStream out;
        out.write (state.getData(), pluginPart);
        out.writeInt64 (0);
        out << privateData;
        out.writeInt64 (static_cast<juce::int64> (privateData.getSize()));
        out << identifier;
        return out.getMemoryBlock();
    }

    /** A private-data tree of JUCE's binary form whose every node holds one child, as deep as given. */
    juce::MemoryBlock nestedTree (int depth)
    {
        juce::MemoryOutputStream out;

        for (int level = 0; level < depth; ++level)
        {
            out.writeString (identifier);
            out.writeCompressedInt (0);                           // properties
            out.writeCompressedInt (level + 1 < depth ? 1 : 0);   // children
        }

        return out.getMemoryBlock();
    }

    juce::MemoryBlock treeBytes (const juce::ValueTree& tree)
    {
        juce::MemoryOutputStream out;
        tree.writeToStream (out);
        return out.getMemoryBlock();
    }

    bool isBypassed (juce::AudioPluginInstance& plugin)
    {
        return plugin.getBypassParameter()->getValue() > 0.5f;
    }

    class StateTrailer : public ::testing::Test
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> plugin = PluginHost::loadBuilt();
    };
}

TEST_F (StateTrailer, AForgedOrForeignTrailerRefusesTheWholeState)
{
    // Saved at the defaults, bypassed: restoring any of it would change what the plug-in holds.
    auto source = PluginHost::loadBuilt();
    source->getBypassParameter()->setValueNotifyingHost (1.0f);
    HostedState::settle (*source);
    const auto good = PluginHost::getComponentState (*source);
    ASSERT_GT (good.getSize(), 1000u);

    setChangedValues (*plugin);
    const auto before = normalisedValues (*plugin);
    ASSERT_FALSE (isBypassed (*plugin));

    const auto privateSize = juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (good.getData())
                                                                 + good.getSize() - identifierBytes - sizeFieldBytes);
    juce::ValueTree otherProperty ("JUCEPrivateData");
    otherProperty.setProperty ("Bypass", true, nullptr).setProperty ("Tempo", 120, nullptr);

    struct Case
    {
        const char* name;
        juce::MemoryBlock state;
    };
    const Case cases[] {
        { "a size of 2^31", withSizeField (good, juce::uint64 { 1 } << 31) },
        { "a size of 2^63", withSizeField (good, juce::uint64 { 1 } << 63) },
        { "the largest size", withSizeField (good, ~juce::uint64 { 0 }) },
        { "a size one byte larger than the state holds", withSizeField (good, good.getSize() - identifierBytes - 2 * sizeFieldBytes + 1) },
        { "a size one byte larger than the tree", withSizeField (good, static_cast<juce::uint64> (privateSize) + 1) },
        { "a tree 50,000 levels deep", withPrivateData (good, nestedTree (50000)) },
        { "a tree with a property JUCE does not write", withPrivateData (good, treeBytes (otherProperty)) },
        { "bytes that are no tree", withPrivateData (good, juce::MemoryBlock ("\x7f\xff\xff\xff", 4)) },
    };

    for (const auto& c : cases)
    {
        PluginHost::setComponentState (*plugin, c.state);
        EXPECT_EQ (normalisedValues (*plugin), before) << c.name;
        EXPECT_FALSE (isBypassed (*plugin)) << c.name;
    }

    // The state itself, as saved, still restores the defaults and the bypass.
    PluginHost::setComponentState (*plugin, good);
    EXPECT_EQ (normalisedValues (*plugin), normalisedValues (*source));
    EXPECT_TRUE (isBypassed (*plugin));
}

TEST_F (StateTrailer, TheBypassSwitchComesBackEitherWay)
{
    for (const auto bypassed : { true, false })
    {
        SCOPED_TRACE (bypassed ? "bypassed" : "active");
        auto source = PluginHost::loadBuilt();
        setChangedValues (*source);
        source->getBypassParameter()->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        HostedState::settle (*source);

        plugin->getBypassParameter()->setValueNotifyingHost (bypassed ? 0.0f : 1.0f);
        PluginHost::setComponentState (*plugin, PluginHost::getComponentState (*source));

        EXPECT_EQ (isBypassed (*plugin), bypassed);
        EXPECT_EQ (normalisedValues (*plugin), normalisedValues (*source));
    }
}
