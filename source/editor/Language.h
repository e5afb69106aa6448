#pragma once

#include "renderer/Utf8Text.h"

#include <juce_core/juce_core.h>

#include <initializer_list>

/** The languages the editor speaks: Chinese, as it always has, or English. */
enum class Language : int
{
    chinese = 0,
    english = 1
};

/** One of the editor's texts in each of its languages, as UTF-8 literals. */
struct EditorText
{
    const char* chinese;
    const char* english;

    juce::String in (Language language) const
    {
        return utf8 (language == Language::english ? english : chinese);
    }
};

/** Both forms of every text, for the glyph atlas. */
inline juce::StringArray bothForms (std::initializer_list<EditorText> texts)
{
    juce::StringArray list;

    for (const auto& text : texts)
    {
        list.add (text.in (Language::chinese));
        list.add (text.in (Language::english));
    }

    return list;
}
