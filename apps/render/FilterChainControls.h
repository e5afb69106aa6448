#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's settings in the form a PipeWire filter-chain node takes them. */
namespace FilterChainControls
{
    /** Every parameter of the hosted plug-in, in the plug-in's order, as a filter-chain
        `control = { ... }` block: each named by its ID, which is the symbol of its control
        port in the LV2 bundle, with its plain value (a switch as 0 or 1, any other as the
        plug-in's own text for it). A non-empty note becomes a comment line at the top.
    */
    juce::String format (juce::AudioPluginInstance& plugin, const juce::String& note);
}
