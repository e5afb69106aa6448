// Renders audio files through the built (or a given) Tarvelo.vst3, hosted as a DAW
// hosts it: one file, or a batch of them into a folder. The output is aligned with the
// input: the plug-in's reported latency is compensated, as a host does when it bounces
// a track.
#include "BatchRender.h"
#include "FilterChainControls.h"
#include "OutputFormat.h"
#include "RenderJob.h"
#include "dsp/SpectralDenoiser.h"

#include <juce_events/juce_events.h>

#include <unistd.h>

namespace
{
    // Prints the reason on stderr, so that stdout carries nothing but results, and returns 1 so
    // that a caller can hand it straight on as the exit code of main.
    int failWith (const juce::String& message)
    {
        std::fprintf (stderr, "tarvelo-render: %s\n", message.toRawUTF8());
        return 1;
    }

    // The margin is only printed here: learnCurve has already worked it into the levels.
    void printLearnedCurve (const LearnedCurve::NodeLevels& levels, float marginDb)
    {
        std::printf ("learned curve (%.1f dB above the noise):\n", static_cast<double> (marginDb));

        // Nodes count from 1, as in the parameter IDs learnCurve sets: levels[0] is node 1,
        // denoiseNode1Db.
        for (size_t n = 0; n < levels.size(); ++n)
            std::printf ("  node %2d %8.1f Hz %7.1f dB\n", static_cast<int> (n + 1),
                         static_cast<double> (nodeFrequencies[n]), static_cast<double> (levels[n]));
    }

    void printLevels (const char* label, const AudioMeasures::Levels& levels, double noiseFloorDb, juce::int64 numNonFinite)
    {
        std::printf ("%s RMS %7.2f dBFS, peak %7.2f dBFS, noise floor %7.2f dBFS\n", label, levels.rmsDb, levels.peakDb, noiseFloorDb);

        // The levels leave these samples out, so a reader has to be told when there are any.
        if (numNonFinite > 0)
            std::printf ("%s %s\n", label, AudioMeasures::describeNonFinite (numNonFinite).toRawUTF8());
    }

    /** Prints the settings, the curve learned first if asked, as a filter-chain control block on
    stdout, so that it can be pasted into (or written by tools/run mic into) a configuration. */
    int printControls (const RenderOptions& options)
    {
        RenderReport report;
        juce::String error;
        // No output file sets a rate or layout here, so the plug-in is prepared for 48 kHz mono. A
        // curve is still learned at the rate of the noise file itself. The input may be an empty
        // File: setUpPlugin opens it only for --learn-from, and checkForm has then made sure that
        // it is given.
        auto plugin = setUpPlugin (options, options.input, 48000.0, 1, report, error);

        if (plugin == nullptr)
            return failWith (error);

        juce::String note;

        if (report.learned.has_value())
        {
            // Names the source of the curve, for example "take.wav from 0.500 to 2.000 s" for a
            // stretch of the input, or the bare file name for --learn-noise.
            const auto noise = options.learnFrom.has_value()
                                 ? options.input.getFileName() + " from " + juce::String (options.learnFrom->getStart(), 3)
                                       + " to " + juce::String (options.learnFrom->getEnd(), 3) + " s"
                                 : options.learnNoise.getFileName();
            note = "curve learned from " + noise + ", " + juce::String (options.learnMarginDb, 1) + " dB above the noise";
        }

        std::printf ("%s", FilterChainControls::format (*plugin, note).toRawUTF8());
        return 0;
    }

    int renderOneFile (const RenderOptions& options)
    {
        // Progress goes to stderr, so that is the stream to test; a log it is redirected to gets
        // no progress lines.
        const auto onTerminal = isatty (fileno (stderr)) != 0;
        RenderReport report;
        juce::String error;

        // The container can be dereferenced unchecked because checkForm has refused an output name
        // whose extension has none.
        if (! renderFile (options, options.input, options.output, *OutputFormat::containerFor (options.output.getFileExtension()),
                          report, error, [onTerminal] (double done) {
                              if (onTerminal)
                                  std::fprintf (stderr, "\rrendering %3d%%", juce::roundToInt (done * 100.0));
                          }))
            return failWith (error);

        // Returns to the start of the line and erases the progress text, so the report does not
        // begin behind it.
        if (onTerminal)
            std::fprintf (stderr, "\r\033[K");

        if (report.shortfall.isNotEmpty())
            std::fprintf (stderr, "tarvelo-render: rendered only the first %.3f s: %s\n",
                          static_cast<double> (report.numSamples) / report.sampleRate, report.shortfall.toRawUTF8());

        if (report.learned.has_value())
            printLearnedCurve (*report.learned, options.learnMarginDb);

        // The flag starts out true, so a render that learns nothing does not warn. The warning
        // leaves the exit code at 0, since the output has been written.
        if (! report.learnedFromSteadyNoise)
            std::fprintf (stderr, "tarvelo-render: warning: the noise learned from is not steady: speech or music in the capture?\n");

        // The 1000.0 makes the division a floating-point one: 480 samples at 48000 Hz print as
        // 10.00 ms.
        std::printf ("plug-in latency: %d samples (%.2f ms), compensated\n", report.latency, 1000.0 * report.latency / report.sampleRate);
        printLevels ("input: ", report.before, report.floorBeforeDb, report.nonFiniteBefore);
        printLevels ("output:", report.after, report.floorAfterDb, report.nonFiniteAfter);
        std::printf ("wrote %s (%d channels, %.0f Hz, %lld samples)\n", options.output.getFullPathName().toRawUTF8(),
                     report.numChannels, report.sampleRate, static_cast<long long> (report.numSamples));
        return 0;
    }
}

int main (int argc, char** argv)
{
    // Declared first so that it is destroyed last, after every plug-in instance made below is
    // gone.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    RenderOptions options;
    juce::String error;

    if (! options.parse (args, error))
        return failWith (error);

    // Has to come before the other forms: parse returns at --help without checking whether the
    // remaining options make sense.
    if (options.helpAsked)
    {
        std::printf ("%s", RenderOptions::help().toRawUTF8());
        return 0;
    }

    if (options.printControls)
        return printControls (options);

    return options.isBatch() ? renderBatch (options) : renderOneFile (options);
}
