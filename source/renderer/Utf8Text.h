#pragma once

#include <juce_core/juce_core.h>

/** Text written in the sources as UTF-8 literals (the Chinese labels among them): JUCE's
    String would take a plain char pointer as ASCII. */
inline juce::String utf8 (const char* text)
{
    return juce::String::fromUTF8 (text);
}
