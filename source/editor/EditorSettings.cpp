/*
 * Keeps the editor's language as one text value in an XML file, with the constructor and
 * defaultFile sharing options() so that place and format agree.
 */
#include "editor/EditorSettings.h"

namespace
{
    const char* const languageKey = "language";
    const char* const englishValue = "en";
    const char* const chineseValue = "zh";
}

EditorSettings::EditorSettings (const juce::File& file)
    : properties (file, options())
{
}

juce::PropertiesFile::Options EditorSettings::options()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "Editor";
    o.filenameSuffix = ".settings";
    o.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    o.folderName = ".config/Tarvelo";
#else
    o.folderName = "Tarvelo";
#endif
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    // A negative delay turns off the timed save, so a change reaches the disk when saveIfNeeded is
    // called, as setLanguage does.
    o.millisecondsBeforeSaving = -1;
    return o;
}

juce::File EditorSettings::defaultFile()
{
    return options().getDefaultFile();
}

Language EditorSettings::getLanguage() const
{
    return properties.getValue (languageKey) == englishValue ? Language::english : Language::chinese;
}

void EditorSettings::setLanguage (Language language)
{
    properties.setValue (languageKey, language == Language::english ? englishValue : chineseValue);
    properties.saveIfNeeded();
}
