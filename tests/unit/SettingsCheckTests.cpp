/*
 * Exercises the check that decides whether saved settings can be read, and the step that moves an
 * unreadable file out of the way. The first two tests work on bytes in memory: they take text as
 * the app saves it, alter it in various ways and expect a yes or a no. The last test writes real
 * files to a scratch folder, and its steps must keep their order, as each builds on the files left
 * by the one before.
 */
#include <gtest/gtest.h>

#include "standalone/SettingsCheck.h"
#include "support/ExpectedPlugin.h"
#include "support/SavedSettings.h"
#include "support/ScratchFolder.h"

namespace
{
    using SavedSettings::withRawValue;

    juce::MemoryBlock bytesOf (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }

    /** The text with the given bytes put right after its root's opening tag. */
    juce::MemoryBlock withBytesInside (const juce::String& text, const std::string& bytes)
    {
        // A std::string holds raw bytes, so zero bytes and broken UTF-8 survive the edit. The root
        // tag must occur exactly as written, without attributes; the new bytes go in right behind
        // its 12 characters.
        auto edited = text.toStdString();
        const std::string root ("<PROPERTIES>");
        edited.insert (edited.find (root) + root.size(), bytes);
        return { edited.data(), edited.size() };
    }

    class SavedSettingsCheck : public ::testing::Test
    {
    protected:
        // Made anew for each test, as GoogleTest constructs the fixture every time.
        const juce::String saved = SavedSettings::savedByTheApp (ExpectedPlugin::changedValues());
    };
}

TEST_F (SavedSettingsCheck, WhatTheAppSavesIsReadable)
{
    // Without a CRLF in the text, the replacement below would change nothing and the same bytes
    // would be tested twice.
    ASSERT_TRUE (saved.contains ("\r\n"));
    EXPECT_TRUE (SettingsCheck::isReadable (bytesOf (saved)));
    EXPECT_TRUE (SettingsCheck::isReadable (bytesOf (saved.replace ("\r\n", "\n"))));
    EXPECT_TRUE (SettingsCheck::isReadable (bytesOf (SavedSettings::fileText ({}))));
    EXPECT_TRUE (SettingsCheck::isReadable (bytesOf (withRawValue ("audioSetup", "&lt;DEVICESETUP/&gt;"))));
}

TEST_F (SavedSettingsCheck, FilesJuceCannotReadSafelyAreUnreadable)
{
    // JUCE's encoding is the byte count in decimal, a dot, then characters of six bits each. The
    // part behind the dot can so be paired with a wrong size, or with none.
    const auto stateText = SavedSettings::stateBlob (ExpectedPlugin::changedValues()).toBase64Encoding();
    const auto afterDot = stateText.fromFirstOccurrenceOf (".", false, false);

    // This blob is encoded with its proper size and alphabet, so only the XML inside it reveals
    // the nesting.
    juce::MemoryBlock deepBlob;
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (SavedSettings::nested ("PARAMETERS", 100)), deepBlob);

    struct Case
    {
        const char* name;
        juce::MemoryBlock content;
    };
    std::vector<Case> cases;

    for (const auto& c : SavedSettings::crashingFiles())
        cases.push_back ({ c.name, bytesOf (c.text) });

    // 1000 bytes need 1334 characters at six bits each, far more than the 4 given. The case with a
    // zero passes its length of 10, because a string built from the literal alone would end at the
    // zero. The padding of 300000 characters exceeds 256 KB, which is 262144 bytes.
    cases.insert (cases.end(), {
                                   { "a state whose size the characters cannot fill", bytesOf (withRawValue ("filterState", "1000.AAAA")) },
                                   { "a state with characters to spare", bytesOf (withRawValue ("filterState", stateText + "AA")) },
                                   { "a state whose size is not a number", bytesOf (withRawValue ("filterState", "1e3." + afterDot)) },
                                   { "a state without a size", bytesOf (withRawValue ("filterState", afterDot)) },
                                   { "a state with a character outside the alphabet", bytesOf (withRawValue ("filterState", stateText.replaceSection (8, 1, "-"))) },
                                   { "a state blob nested 100 levels deep", bytesOf (withRawValue ("filterState", deepBlob.toBase64Encoding())) },
                                   { "an audio set-up with a comment", bytesOf (withRawValue ("audioSetup", "&lt;a&gt;&lt;!-- x --&gt;&lt;/a&gt;")) },
                                   { "an audio set-up with a stray carriage return", bytesOf (withRawValue ("audioSetup", "&lt;a b=\"&#13;\"/&gt;")) },
                                   { "a stray carriage return", withBytesInside (saved, "\r ") },
                                   { "a zero inside the text", withBytesInside (saved, std::string ("<X a=\"\0\"/>", 10)) },
                                   { "text that is not UTF-8", withBytesInside (saved, "<X a=\"\xc3\"/>") },
                                   { "a comment", withBytesInside (saved, "<!-- saved by hand -->") },
                                   { "another document", bytesOf (saved.replace ("PROPERTIES>", "SETTINGS>")) },
                                   { "nothing at all", {} },
                                   { "more than 256 KB", withBytesInside (saved, "<PAD text=\"" + std::string (300000, 'x') + "\"/>") },
                               });

    for (const auto& c : cases)
        EXPECT_FALSE (SettingsCheck::isReadable (c.content)) << c.name;
}

// The result takes three forms: empty when nothing had to be moved, the new place after a move,
// and the original file when the move failed.
TEST_F (SavedSettingsCheck, AnUnreadableFileIsSetAsideAndAReadableOneStays)
{
    const ScratchFolder scratch;
    const auto settingsFile = scratch.folder.getChildFile ("Tarvelo.settings");
    const auto aside = scratch.folder.getChildFile ("Tarvelo.settings.unreadable");

    EXPECT_FALSE (SettingsCheck::setAsideIfUnreadable (settingsFile).has_value());

    ASSERT_TRUE (settingsFile.replaceWithText (saved));
    EXPECT_FALSE (SettingsCheck::setAsideIfUnreadable (settingsFile).has_value());
    EXPECT_EQ (settingsFile.loadFileAsString(), saved);

    // An earlier file set aside is replaced by the latest.
    ASSERT_TRUE (aside.replaceWithText ("older"));
    const auto damaged = SavedSettings::crashingFiles().front().text;
    ASSERT_TRUE (settingsFile.replaceWithText (damaged));
    EXPECT_EQ (SettingsCheck::setAsideIfUnreadable (settingsFile), aside);
    EXPECT_FALSE (settingsFile.exists());
    EXPECT_EQ (aside.loadFileAsString(), damaged);

    // Where it cannot be moved (a folder of that name is in the way) it stays, and the caller is told so.
    ASSERT_TRUE (aside.deleteFile() && aside.getChildFile ("inside").create());
    ASSERT_TRUE (settingsFile.replaceWithText (damaged));
    // The folder in the way has an entry inside, so it cannot be deleted as the older file was.
    EXPECT_EQ (SettingsCheck::setAsideIfUnreadable (settingsFile), settingsFile);
    EXPECT_TRUE (settingsFile.exists());
}
