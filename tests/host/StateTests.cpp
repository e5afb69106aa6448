/*
 * Saves the plug-in's state, alters or damages it, restores it and checks which parameter values
 * come out. A typical test moves the parameters off their defaults, takes the component state,
 * cuts it down to the plug-in's own blob, edits it as XML or as raw bytes, and hands it back to
 * the same or a fresh instance. Starting from changed values lets a test tell a kept value from a
 * default and from a restored one. Usable states must land exactly or be repaired value by value,
 * while malformed, oversized or too deeply nested ones must leave every parameter as it was.
 */
#include <gtest/gtest.h>

#include "HostedState.h"

#include <random>

namespace
{
    using HostedState::normalisedValues;
    using HostedState::setChangedValues;
    using HostedState::settle;

    /** Our own blob, without the few bytes of private data JUCE's client appends after it. */
    juce::MemoryBlock pluginBlob (const juce::MemoryBlock& componentState)
    {
        // The layout is 4 marker bytes, a 4-byte little-endian text length, the text and a closing
        // zero, hence length + 9 bytes in all. The state must hold at least the 8 header bytes and
        // a true length, since the copy relies on both.
        const auto* bytes = static_cast<const juce::uint8*> (componentState.getData());
        const auto length = juce::ByteOrder::littleEndianInt (bytes + 4);
        return { bytes, static_cast<size_t> (length) + 9 };
    }

    // JUCE writes the marker, length and closing zero here, so the result is always a well-formed
    // wrapper; blobFromText is for text that an XmlElement could not produce.
    juce::MemoryBlock blobFromXml (const juce::XmlElement& xml)
    {
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (xml, blob);
        return blob;
    }

    // gtest builds a new fixture for each test, so every test starts with its own freshly loaded
    // plug-in and no values carry over from another.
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
    // The fresh instance is moved away from its defaults first. Without this the comparison below
    // would hold even if the restore did nothing.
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

    for (const auto& [id, value] : ExpectedPlugin::changedValues())
    {
        auto* parameter = PluginHost::findParameter (*fresh, id);
        const auto& entries = ParameterTable::entries();
        // The id is captured through an initialiser because a structured binding cannot be
        // captured directly by a lambda before C++20.
        const auto entry = std::find_if (entries.begin(), entries.end(), [&id = id] (const auto& e) { return e.id == id; });
        ASSERT_NE (entry, entries.end()) << id;

        // The normalised comparison above would not notice a wrong scale or a wrong list of names,
        // so the shown text is checked too. A choice is compared by the name at its index. A
        // two-step switch shows a word and not a number, so it is left out here and denoiseEnabled
        // is checked by itself after the loop.
        if (entry->type == ParameterTable::Type::choice)
        {
            EXPECT_EQ (parameter->getCurrentValueAsText(), entry->choices[juce::roundToInt (value)]) << id;
        }
        else if (parameter->getNumSteps() != 2)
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
    // The length does not count the closing zero, which sits right behind the text at offset 8 +
    // length.
    EXPECT_EQ (static_cast<const juce::uint8*> (blob.getData())[blob.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, static_cast<int> (length));
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getNumAttributes(), 0);

    // The order matters as well as the set: child i must carry the id at place i, so reordering
    // the parameters would fail here.
    const auto ids = ExpectedPlugin::parameterIds();
    ASSERT_EQ (xml->getNumChildElements(), ids.size());

    for (int i = 0; i < ids.size(); ++i)
    {
        auto* param = xml->getChildElement (i);
        EXPECT_EQ (param->getTagName(), "PARAM");
        EXPECT_EQ (param->getNumAttributes(), 2);
        EXPECT_EQ (param->getStringAttribute ("id"), ids[i]);
    }

    // Values are stored in plain units: 45.6 is the changed ratio itself, not its normalised
    // position. The fallback of -1.0 on the next line tells a stored 0 from an attribute that is
    // absent.
    EXPECT_NEAR (xml->getChildElement (2)->getDoubleAttribute ("value"), 45.6, 1.0e-5);
    EXPECT_DOUBLE_EQ (xml->getChildElement (0)->getDoubleAttribute ("value", -1.0), 0.0);
}

TEST_F (State, AMissingParameterKeepsItsValueAndAMissingValueMeansTheDefault)
{
    setChangedValues (*plugin);
    const auto blob = pluginBlob (PluginHost::getComponentState (*plugin));
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);

    // Two kinds of gap are made: ratio loses its whole element, while threshold and attack keep
    // theirs but lose the value. The blob would otherwise have brought the changed values, 45.6
    // for ratio and -12.3 for threshold.
    xml->removeChildElement (xml->getChildByAttribute ("id", "ratio"), true);
    xml->getChildByAttribute ("id", "threshold")->removeAttribute ("value");
    xml->getChildByAttribute ("id", "attack")->removeAttribute ("value");

    auto fresh = PluginHost::loadBuilt();
    // These values differ from both the changed ones and the defaults, so each outcome can be told
    // apart. Threshold, for example, reads -70 if it was left alone, -12.3 if it was restored from
    // the changed state and -40 if it fell back to its default.
    PluginHost::setPlainValue (*PluginHost::findParameter (*fresh, "ratio"), 3.3f);
    PluginHost::setPlainValue (*PluginHost::findParameter (*fresh, "threshold"), -70.0f);
    settle (*fresh);
    PluginHost::setComponentState (*fresh, blobFromXml (*xml));

    EXPECT_EQ (PluginHost::findParameter (*fresh, "ratio")->getCurrentValueAsText(), "3.3");
    EXPECT_EQ (PluginHost::findParameter (*fresh, "threshold")->getCurrentValueAsText(), "-40.0");
    // Release and denoiseRange were left whole in the blob, so they show that the gaps beside them
    // did not stop the rest from loading.
    EXPECT_EQ (PluginHost::findParameter (*fresh, "release")->getCurrentValueAsText(), "1234");
    EXPECT_EQ (PluginHost::findParameter (*fresh, "denoiseRange")->getCurrentValueAsText(), "71.9");

    // The fresh instance's attack was already at its default, so restoring it changed nothing;
    // the next save must still hold its value.
    const auto saved = pluginBlob (PluginHost::getComponentState (*fresh));
    const auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), static_cast<int> (saved.getSize()));
    ASSERT_NE (savedXml, nullptr);
    const auto* attack = savedXml->getChildByAttribute ("id", "attack");
    ASSERT_NE (attack, nullptr);
    EXPECT_EQ (PluginHost::findParameter (*fresh, "attack")->getCurrentValueAsText(), "3.00");
    EXPECT_NEAR (attack->getDoubleAttribute ("value", -1.0), 3.0, 1.0e-6);
}

TEST_F (State, ForeignOrBrokenBlobsChangeNothing)
{
    setChangedValues (*plugin);
    const auto before = normalisedValues (*plugin);
    const auto good = pluginBlob (PluginHost::getComponentState (*plugin));
    const auto* goodBytes = static_cast<const juce::uint8*> (good.getData());

    // Only the length field is rewritten, low byte first; the text behind it stays intact, so a
    // refusal can come only from the length itself.
    const auto withLength = [&] (juce::uint32 length) {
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

    // The root has the wrong name but holds a usable threshold of -3, so a restore that skipped
    // the check on the root would move the threshold and be caught.
    juce::XmlElement otherRoot ("SETTINGS");
    otherRoot.createNewChildElement ("PARAM")->setAttribute ("id", "threshold");
    otherRoot.getChildElement (0)->setAttribute ("value", -3.0);

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };
    // Each case breaks the blob at a different stage: nothing at all, a header without text, a bad
    // marker, a bad length, and text that is cut short or belongs to something else. The over-long
    // length 0x80000010 is more than 2 GB as an unsigned number and negative as a signed 32-bit
    // one, so it tests both readings.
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

    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing blob
    // comes up again on the next run.
    std::mt19937 random (1234);

    for (int i = 0; i < 200; ++i)
    {
        juce::MemoryBlock noise (static_cast<size_t> (random() % 300));

        for (size_t b = 0; b < noise.getSize(); ++b)
            noise[b] = static_cast<char> (random());

        // Every second blob of 8 bytes or more gets the real marker. Purely random bytes would
        // hardly ever match it, and the length and text behind it would then go untested.
        if (i % 2 == 0 && noise.getSize() >= 8)
            noise.copyFrom (goodBytes, 0, 4);

        PluginHost::setComponentState (*plugin, noise);
    }

    // One comparison after all 200 blobs is enough, as a value changed by any of them would have
    // to be changed back exactly to go unseen.
    EXPECT_EQ (normalisedValues (*plugin), before);
}

namespace
{
    /** Our own saved text with the given PARAM values replaced, as a blob. */
    juce::MemoryBlock savedBlobWith (juce::AudioPluginInstance& plugin, const std::map<juce::String, juce::String>& values)
    {
        // Values are replaced as text, which allows entries such as "nan" that no parameter would
        // save. Every id given must be in the saved state, because the element found is used
        // directly. The parameters not named keep the values the plug-in holds at that moment.
        const auto blob = pluginBlob (PluginHost::getComponentState (plugin));
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));

        for (const auto& [id, text] : values)
            xml->getChildByAttribute ("id", id)->setAttribute ("value", text);

        return blobFromXml (*xml);
    }

    juce::MemoryBlock blobFromText (const juce::String& text)
    {
        juce::MemoryBlock blob;
        // The length counts UTF-8 bytes, not characters, so one three-byte character adds 3. The
        // text goes in exactly as given, which lets tests wrap malformed XML in a correct header.
        const auto length = static_cast<juce::uint32> (text.getNumBytesAsUTF8());
        blob.append ("VC2!", 4);
        const juce::uint8 lengthBytes[] { static_cast<juce::uint8> (length), static_cast<juce::uint8> (length >> 8),
                                          static_cast<juce::uint8> (length >> 16), static_cast<juce::uint8> (length >> 24) };
        blob.append (lengthBytes, 4);
        blob.append (text.toRawUTF8(), length);
        blob.append ("", 1);
        return blob;
    }

    /** A PARAMETERS document that would set the threshold to -3 dB, with extra content inside. */
    juce::String stateTextAround (const juce::String& inner)
    {
        // The -3 dB works as a marker: after setChangedValues the threshold is -12.3, so it reads
        // -3.0 if the document was loaded and -12.3 if it was refused. The inner text is pasted in
        // unescaped, so it may be broken XML.
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMETERS><PARAM id=\"threshold\" value=\"-3.0\"/>"
             + inner + "</PARAMETERS>";
    }

    // The elements go inside the PARAMETERS root, so a depth of n makes a document of n + 1
    // levels.
    juce::String nested (int depth)
    {
        return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth);
    }
}

TEST_F (State, ValuesThatAreNotNumbersKeepTheCurrentValueAndOutOfRangeOnesAreClamped)
{
    setChangedValues (*plugin);

    struct Case
    {
        const char* id;
        const char* saved;
        const char* expected;
    };
    // Text that spells out NaN or infinity keeps the current value, whereas digits are clamped
    // however large they are: "inf" leaves the threshold at -12.3, but "-1e400" takes its node to
    // the lower end, -80. A number too small for a double, such as "-4e-400", counts as zero.
    const Case cases[] {
        { "ratio", "nan", "45.6" },
        { "denoiseRange", "nan", "71.9" },
        { "threshold", "inf", "-12.3" },
        { "attack", "-inf", "0.37" },
        { "denoiseEnabled", "nan", "Off" },
        { "release", "1e30", "2000" },
        { "denoiseNode3Db", "-1e30", "-80.0" },
        { "denoiseNode4Db", "5", "0.0" },
        // Exponents too long for an int (JUCE's own reading overflows on them) and beyond a double.
        { "denoiseNode6Db", "0.1e3000014901161", "0.0" },
        { "denoiseNode7Db", "-1e400", "-80.0" },
        { "denoiseNode8Db", "-4e-400", "0.0" },
    };

    std::map<juce::String, juce::String> values;

    for (const auto& c : cases)
        values[c.id] = c.saved;

    // All the cases travel in one blob, so each repair must also leave its neighbours alone.
    const auto blob = savedBlobWith (*plugin, values);
    PluginHost::setComponentState (*plugin, blob);

    for (const auto& c : cases)
        EXPECT_EQ (PluginHost::findParameter (*plugin, c.id)->getCurrentValueAsText(), c.expected) << c.id << " = " << c.saved;

    // Node 5 is not in the table, so it must still show the changed value that the blob carried
    // for it.
    EXPECT_EQ (PluginHost::findParameter (*plugin, "denoiseNode5Db")->getCurrentValueAsText(), "-7.6");

    // A NaN that reached the gate's ratio used to turn every later sample into NaN.
    juce::AudioBuffer<float> audio (2, 8192);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (c, i, 0.3f * std::sin (0.05f * static_cast<float> (i + c)));

    // The 8192 samples make 128 blocks of 64, long enough for a bad value in the gate's running
    // state to spread into later output.
    PluginHost::process (*plugin, audio, 64);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (c, i))) << "channel " << c << " sample " << i;

    // What is saved next is what the parameters show, not the text that was handed in.
    const auto resaved = PluginHost::getComponentState (*plugin);
    EXPECT_FALSE (juce::String::fromUTF8 (static_cast<const char*> (resaved.getData()) + 8,
                                          static_cast<int> (resaved.getSize()) - 8)
                      .containsIgnoreCase ("nan"));
}

// JUCE's value-tree state takes a parameter's value from the first element with its id,
// whatever the element is called; such an element is repaired like a "PARAM".
TEST_F (State, AnElementOfAnotherNameWithTheParametersIdIsRepairedToo)
{
    setChangedValues (*plugin);

    PluginHost::setComponentState (*plugin, blobFromText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><PARAMETERS>"
                                                          "<OTHER id=\"ratio\" value=\"nan\"/>"
                                                          "<OTHER id=\"release\" value=\"1e3999999999\"/></PARAMETERS>"));

    // The ratio is not a number, so it keeps 45.6. The release has an exponent too long for an int
    // and is clamped to its maximum of 2000.
    EXPECT_EQ (PluginHost::findParameter (*plugin, "ratio")->getCurrentValueAsText(), "45.6");
    EXPECT_EQ (PluginHost::findParameter (*plugin, "release")->getCurrentValueAsText(), "2000");
}

// The value tree keeps a restored value's text as it came; the next save must write the number
// the parameter holds, or a switch handed "0.2.0" (which plays off) would be saved as "0.2.0".
TEST_F (State, RestoredValuesAreSavedAsTheNumbersTheParametersHold)
{
    setChangedValues (*plugin);

    struct Case
    {
        const char* id;
        const char* saved;
        double resaved;
    };
    // Reading stops where the number ends, so "3.5.1" gives 3.5 and "-20 dB" gives -20. The other
    // two separate the number held from the text handed in: "0.2.0" would read back as 0.2 instead
    // of 0, and "-1e30" as itself instead of the clamped -80.
    const Case cases[] {
        { "denoiseEnabled", "0.2.0", 0.0 },
        { "ratio", "3.5.1", 3.5 },
        { "threshold", "-20 dB", -20.0 },
        { "denoiseNode2Db", "-1e30", -80.0 },
    };

    std::map<juce::String, juce::String> values;

    for (const auto& c : cases)
        values[c.id] = c.saved;

    PluginHost::setComponentState (*plugin, savedBlobWith (*plugin, values));
    EXPECT_EQ (PluginHost::findParameter (*plugin, "denoiseEnabled")->getCurrentValueAsText(), "Off");

    const auto resaved = PluginHost::getComponentState (*plugin);
    // The state is passed without pluginBlob here. JUCE reads only as much text as the header's
    // length states, so the bytes appended behind the blob do no harm.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (resaved.getData(), static_cast<int> (resaved.getSize()));
    ASSERT_NE (xml, nullptr);

    for (const auto& c : cases)
    {
        const auto* element = xml->getChildByAttribute ("id", c.id);
        ASSERT_NE (element, nullptr) << c.id;
        EXPECT_EQ (element->getStringAttribute ("value").getDoubleValue(), c.resaved) << c.id << " given " << c.saved
                                                                                      << ", saved as " << element->getStringAttribute ("value");
    }
}

// JUCE's parser read past the end of the text when a multi-byte sequence was cut
// short; the sanitizer build reports that read.
TEST_F (State, TextThatIsNotUtf8IsRefusedBeforeParsing)
{
    setChangedValues (*plugin);
    const auto before = normalisedValues (*plugin);

    // A state that would set the threshold to -3 dB, its closing tag replaced by the given bytes.
    const auto endingIn = [] (const std::vector<juce::uint8>& ending) {
        auto blob = blobFromText (stateTextAround ({}).upToLastOccurrenceOf ("</PARAMETERS>", false, false));
        // The closing zero is removed so that the given bytes are the very last ones. The length
        // is then set to everything behind the 8 header bytes, which leaves a cut-off sequence
        // with nothing after it.
        blob.removeSection (blob.getSize() - 1, 1);
        blob.append (ending.data(), ending.size());
        const auto length = static_cast<juce::uint32> (blob.getSize() - 8);

        for (size_t i = 0; i < 4; ++i)
            blob[4 + i] = static_cast<char> (length >> (8 * i));

        return blob;
    };

    // With the closing tag put back, the document is complete apart from the bad bytes, so the
    // missing tag cannot be the reason for the refusal.
    const auto beforeClosingTag = [] (std::vector<juce::uint8> bytes) {
        for (auto c : juce::String ("</PARAMETERS>"))
            bytes.push_back (static_cast<juce::uint8> (c));

        return bytes;
    };

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };
    const Case cases[] {
        { "a lead byte where the closing tag was", endingIn ({ 0xfc }) },
        { "a sequence cut short at the end", endingIn ({ 0xe4, 0xb8 }) },
        { "a stray continuation byte", endingIn (beforeClosingTag ({ 0x80 })) },
        { "an overlong character", endingIn (beforeClosingTag ({ 0xc0, 0xaf })) },
        { "a surrogate", endingIn (beforeClosingTag ({ 0xed, 0xa0, 0x80 })) },
    };

    for (const auto& c : cases)
    {
        PluginHost::setComponentState (*plugin, c.blob);
        EXPECT_EQ (normalisedValues (*plugin), before) << c.name;
    }

    // Real UTF-8 in an ordinary state still loads.
    PluginHost::setComponentState (*plugin, blobFromText (stateTextAround (juce::String::fromUTF8 ("<NOTE text=\"降噪\"/>"))));
    EXPECT_EQ (PluginHost::findParameter (*plugin, "threshold")->getCurrentValueAsText(), "-3.0");
}

TEST_F (State, ABlobNestedFortyThousandLevelsDeepIsRefusedWithoutParsing)
{
    setChangedValues (*plugin);
    const auto before = normalisedValues (*plugin);

    // About 280 KB: JUCE's parser, which recurses once per level, used to overflow the stack on it.
    const auto blob = blobFromText (stateTextAround (nested (40000)));
    // Makes sure that the large document was really built, since a short one would be refused or
    // loaded for other reasons.
    ASSERT_GT (blob.getSize(), 250000u);
    PluginHost::setComponentState (*plugin, blob);

    EXPECT_EQ (normalisedValues (*plugin), before);
}

TEST_F (State, BlobsLargerOrDeeperThanAnySavedStateAreRefusedAndChangeNothing)
{
    setChangedValues (*plugin);
    const auto before = normalisedValues (*plugin);

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };
    // Each document also carries the threshold of -3, and several a ratio of 20, so a partial load
    // would show. The root counts as a level, so nested (16) makes 17. The quoted case is really
    // 21 levels deep, but a count that took the quoted tags as real would go down by one per
    // element. The escape character's literal is split in two because a hex escape would otherwise
    // take in the digits that follow.
    const Case cases[] {
        { "100 levels", blobFromText (stateTextAround (nested (100))) },
        { "17 levels", blobFromText (stateTextAround (nested (16))) },
        { "levels hidden behind quoted closing tags",
          blobFromText (stateTextAround (juce::String::repeatedString ("<a q=\"</a></a>\">", 20)
                                         + juce::String::repeatedString ("</a>", 20))) },
        { "a comment", blobFromText (stateTextAround ("<!-- saved by hand -->")) },
        { "70 KB", blobFromText (stateTextAround ("<PAD text=\"" + juce::String::repeatedString ("x", 70000) + "\"/>")) },
        { "a value given twice", blobFromText (stateTextAround ("<PARAM id=\"ratio\" value=\"20\" value=\"30\"/>")) },
        { "an attribute claiming a huge binary block", blobFromText (stateTextAround ("<PARAM id=\"ratio\" base64:value=\"balue=\"/>")) },
        { "a raw carriage return", blobFromText (stateTextAround ("<PARAM id=\"ratio\" value=\"20\r\"/>")) },
        { "a raw escape character", blobFromText (stateTextAround ("<PARAM id=\"ratio\" value=\"\x1b"
                                                                   "20\"/>")) },
        { "an instruction followed by text", blobFromText (stateTextAround ("<?x?> text<PARAM id=\"ratio\" value=\"20\"/>")) },
        { "a length field that cuts the text inside a character",
          [] { const auto text = stateTextAround (juce::String::fromUTF8 ("<PARAM id=\"ratio\" value=\"20\"/><NOTE text=\"降\"/>"));
               // The blob keeps its full text and only the length is shortened, so the bytes that
               // complete the character are still there, just beyond the stated end.
               auto blob = blobFromText (text);
               // Everything before the character is ASCII: one byte into its three.
               const auto cut = static_cast<juce::uint32> (text.indexOf (juce::String::fromUTF8 ("降")) + 1);
               for (size_t i = 0; i < 4; ++i)
                   blob[4 + i] = static_cast<char> (cut >> (8 * i));
               return blob; }() },
        { "a character reference cut off by the end of the text",
          blobFromText (stateTextAround ({}).upToLastOccurrenceOf ("</PARAMETERS>", false, false) + "&#x41") },
        // The parser reads an entity it does not know as XML of its own, here one whose own
        // character reference runs into the end of the entity's name.
        { "an unknown entity holding a cut-off reference", blobFromText (stateTextAround ("&<P&#x0d;")) },
        { "an entity a saved state never uses", blobFromText (stateTextAround ("<NOTE text=\"&nbsp;\"/>")) },
        { "a decimal reference without its semicolon", blobFromText (stateTextAround ("<NOTE text=\"&#65 \"/>")) },
        { "a character reference without digits", blobFromText (stateTextAround ("<NOTE text=\"&#x;\"/>")) },
        { "a zero inside the text", [] { auto blob = blobFromText (stateTextAround ("<PARAM id=\"ratio\" value=\"20\"/>"));
                                         blob.append ("x", 2);   // a zero, then more text and the final zero
                                         // Leaves out the 8 header bytes and the final zero, so
                                         // the length covers the zero in the middle and the "x"
                                         // behind it. With the old length that zero would pass for
                                         // the normal end of the text.
                                         const auto length = static_cast<juce::uint32> (blob.getSize() - 9);
                                         for (size_t i = 0; i < 4; ++i)
                                             blob[4 + i] = static_cast<char> (length >> (8 * i));
                                         return blob; }() },
    };

    for (const auto& c : cases)
    {
        PluginHost::setComponentState (*plugin, c.blob);
        EXPECT_EQ (normalisedValues (*plugin), before) << c.name;
    }

    // Just inside the limits the same document is an ordinary state, and so is one holding every
    // kind of reference JUCE writes.
    PluginHost::setComponentState (*plugin, blobFromText (stateTextAround (nested (15))));
    // Fifteen elements and the root make 16 levels, the deepest that loads; one more is the "17
    // levels" case above.
    EXPECT_EQ (PluginHost::findParameter (*plugin, "threshold")->getCurrentValueAsText(), "-3.0");

    // The load just before left the threshold at -3.0. Without moving it away again, the last
    // check would pass even if the document with the references were refused.
    setChangedValues (*plugin);
    PluginHost::setComponentState (*plugin, blobFromText (stateTextAround ("<NOTE text=\"&amp;&lt;&gt;&quot;&apos;&#xd;&#XA;&#9;\"/>")));
    EXPECT_EQ (PluginHost::findParameter (*plugin, "threshold")->getCurrentValueAsText(), "-3.0");
}
