#pragma once

#include "editor/Language.h"

#include <juce_data_structures/juce_data_structures.h>

/** What the editor remembers for its user across sessions and projects (today its language),
    in a settings file of its own. Message thread. */
class EditorSettings
{
public:

    explicit EditorSettings (const juce::File& file);

    /** The user's own file: ~/.config/Tarvelo/Editor.settings on Linux, the same name under
        the user's application data elsewhere. */
    static juce::File defaultFile();

    /** Chinese unless English was chosen; a value this version does not know reads as Chinese. */
    Language getLanguage() const;

    /** Saves the choice at once, so that the next editor opened, in any host, speaks it. */
    void setLanguage (Language language);

private:

    static juce::PropertiesFile::Options options();

    juce::PropertiesFile properties;
};
