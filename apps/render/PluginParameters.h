#pragma once

#include <juce_core/juce_core.h>

/** The plug-in's parameters as --param names them, read from the plug-in's own processor,
    which this program links: a parameter the plug-in gains is listed without an edit here.
*/
namespace PluginParameters
{
    /** Every parameter ID, in the plug-in's order. */
    juce::StringArray ids();

    /** One line per parameter: its ID, its range of plain values, its default and its name. */
    juce::String table();
}
