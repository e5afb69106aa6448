#pragma once

#include <juce_core/juce_core.h>

#include "processor/NoiseLearner.h"

#include <optional>

/** The command line of tarvelo-render, checked before any audio is touched.

    Two forms: one file (--in and --out), or a batch (--out-dir and the input files), in
    which each file is written into the folder under its own name.
*/
struct RenderOptions
{
    juce::File input, output, plugin;
    int blockSize = 512;
    juce::StringPairArray parameters;   // parameter ID -> plain value as typed

    /** The batch: its files, the folder they are written to and, if given, the extension of
        the format to write them in (else each keeps its own). */
    juce::Array<juce::File> inputs;
    juce::File outputFolder;
    juce::String outputExtension;

    /** Render a file that holds less than its header promises as far as it goes. */
    bool allowShort = false;

    /** --help: print help() and render nothing. */
    bool helpAsked = false;

    /** Print the settings (the learned curve among them) as a filter-chain control block
        instead of rendering. */
    bool printControls = false;

    /** Where the noise to learn the threshold curve from is: a file of its own, or a stretch
        of the input (start and end in seconds); neither means no learning. */
    juce::File learnNoise;
    std::optional<juce::Range<double>> learnFrom;
    float learnMarginDb = NoiseLearner::defaultMarginDb;

    bool learns() const noexcept { return learnNoise != juce::File() || learnFrom.has_value(); }
    bool isBatch() const noexcept { return outputFolder != juce::File(); }

    /** Parses the arguments; on a problem returns false with a one-line reason in error. */
    bool parse (const juce::StringArray& args, juce::String& error);

    /** The options, and the parameters with their ranges. */
    static juce::String help();

private:

    bool checkForm (const juce::StringArray& positional, juce::String& error);
};
