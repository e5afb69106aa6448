/*
 * Goes through the inputs in order, derives each one's output name, and refuses or renders it, so
 * that each input ends as one row. Messages on single files go to stderr as they come up; the
 * table and the final count go to stdout after the loop. The progress line shares stderr with
 * those messages and is therefore cleared before them. A row without a report is the one mark of
 * failure: the refusal message, the table and the exit status all go by it.
 */
#include "BatchRender.h"
#include "FileReplacement.h"
#include "OutputFormat.h"
#include "RenderJob.h"

#include <unistd.h>

namespace
{
    struct BatchRow
    {
        juce::String name;
        std::optional<RenderReport> report;   // empty if the file was refused
    };

    // Gives the lowest and highest learned level to one decimal, such as "-62.5..-48.0", or an
    // empty string if nothing was learned.
    juce::String describeNodeRange (const RenderReport& report)
    {
        if (! report.learned.has_value())
            return {};

        const auto [lowest, highest] = std::minmax_element (report.learned->begin(), report.learned->end());
        return juce::String (*lowest, 1) + ".." + juce::String (*highest, 1);
    }

    void printTable (const std::vector<BatchRow>& rows, bool learns)
    {
        // Four is the length of the heading "file", the least this column needs.
        auto nameWidth = 4;

        for (const auto& row : rows)
            nameWidth = std::max (nameWidth, row.name.length());

        std::printf ("\n%-*s %10s %8s %8s %8s %8s %8s %9s %9s%s\n", nameWidth, "file", "duration", "latency",
                     "RMS in", "peak in", "RMS out", "peak out", "floor in", "floor out", learns ? "  learned nodes" : "");

        for (const auto& row : rows)
        {
            std::printf ("%-*s ", nameWidth, row.name.toRawUTF8());

            if (! row.report.has_value())
            {
                // Ten wide, like the duration column: eight for the number and two for " s".
                std::printf ("%10s\n", "refused");
                continue;
            }

            const auto& r = *row.report;
            // The duration comes from the report, not the input's header: 66150 samples at 44100
            // Hz print as 1.500 s.
            std::printf ("%8.3f s%s %8d %8.2f %8.2f %8.2f %8.2f %9.2f %9.2f", static_cast<double> (r.numSamples) / r.sampleRate,
                         r.shortfall.isEmpty() ? " " : "*", r.latency, r.before.rmsDb, r.before.peakDb,
                         r.after.rmsDb, r.after.peakDb, r.floorBeforeDb, r.floorAfterDb);

            if (learns)
                std::printf ("  %s dB", describeNodeRange (r).toRawUTF8());

            std::printf ("\n");
        }

        // The star is explained only if a row carries one, by the same test on shortfall that
        // prints it.
        std::printf ("levels in dBFS; latency in samples (compensated); floor: the 10th percentile of the RMS of 50 ms windows%s\n",
                     std::any_of (rows.begin(), rows.end(), [] (const BatchRow& row) { return row.report.has_value() && row.report->shortfall.isNotEmpty(); })
                         ? "; *: the file was short and was rendered as far as it goes"
                         : "");
    }

    /** Says on stderr what the table cannot: a damaged file rendered as far as it went, and samples
    that were not finite. */
    void reportOddities (const juce::File& input, const RenderReport& report)
    {
        const auto path = input.getFullPathName();

        if (report.shortfall.isNotEmpty())
            std::fprintf (stderr, "tarvelo-render: rendered only the first %.3f s of %s: %s\n",
                          static_cast<double> (report.numSamples) / report.sampleRate, path.toRawUTF8(), report.shortfall.toRawUTF8());

        // The two sides are reported apart, so that a reader can tell bad samples in the input
        // from those in the output.
        for (const auto& [side, count] : { std::pair ("input", report.nonFiniteBefore), std::pair ("output", report.nonFiniteAfter) })
            if (count > 0)
                std::fprintf (stderr, "tarvelo-render: %s, %s: %s\n", path.toRawUTF8(), side,
                              AudioMeasures::describeNonFinite (count).toRawUTF8());

        // The flag alone decides, with no check that anything was learned, so the report of a
        // render without learning has to carry true here.
        if (! report.learnedFromSteadyNoise)
            std::fprintf (stderr, "tarvelo-render: warning: %s: the noise learned from is not steady: speech or music in the capture?\n",
                          path.toRawUTF8());
    }

    /** One line on a terminal showing the file under way and the whole batch, rewritten in place. */
    class BatchProgress
    {
    public:
        explicit BatchProgress (int numFilesToRender) : numFiles (numFilesToRender) {}

        void show (int fileIndex, const juce::String& name, double fileDone) const
        {
            if (! onTerminal)
                return;

            // Files weigh the same whatever their length: the second of five, half done, gives (1
            // + 0.5) / 5, shown as 30%. show is only called from the loop over the inputs, so
            // numFiles is not 0 here.
            const auto overall = (fileIndex + fileDone) / numFiles;
            // The carriage return goes back to the line's start and the escape sequence erases the
            // rest, so a short name leaves nothing of a longer one behind.
            std::fprintf (stderr, "\r\033[K[%d/%d %3d%%] %s %3d%%", fileIndex + 1, numFiles, juce::roundToInt (overall * 100.0),
                          name.toRawUTF8(), juce::roundToInt (fileDone * 100.0));
            // There is no newline to push the text out, so it is flushed by hand in case stderr is
            // buffered.
            std::fflush (stderr);
        }

        /** Clears the line, so that a message or the table starts on a clean one. */
        void clear() const
        {
            if (onTerminal)
                std::fprintf (stderr, "\r\033[K");
        }

    private:
        int numFiles;
        // Found once, at construction. With stderr sent to a file or a pipe, show and clear print
        // nothing, which keeps control codes out of a log.
        bool onTerminal = isatty (fileno (stderr)) != 0;
    };
}

int renderBatch (const RenderOptions& options)
{
    // Without the folder no file could be written, so the batch ends here, before any row or
    // table.
    if (! options.outputFolder.isDirectory() && ! options.outputFolder.createDirectory())
    {
        std::fprintf (stderr, "tarvelo-render: cannot create the folder %s\n", options.outputFolder.getFullPathName().toRawUTF8());
        return 1;
    }

    std::vector<BatchRow> rows;
    juce::Array<juce::File> outputs;
    const BatchProgress progress (options.inputs.size());

    for (int i = 0; i < options.inputs.size(); ++i)
    {
        const auto& input = options.inputs.getReference (i);
        // The option holds the extension without its dot, the input's own comes with it:
        // "take.wav" becomes "take.flac" for "flac" and keeps its name when the option is empty.
        const auto extension = options.outputExtension.isNotEmpty() ? "." + options.outputExtension : input.getFileExtension();
        const auto output = options.outputFolder.getChildFile (input.getFileNameWithoutExtension() + extension);
        const auto container = OutputFormat::containerFor (extension);

        // This reference lasts only until the next emplace_back, which may move the rows; nothing
        // keeps it beyond its own pass of the loop.
        auto& row = rows.emplace_back();
        row.name = input.getFileName();
        juce::String error;

        // Each refusal sets error and leaves the row without a report. The output is compared with
        // all inputs, not just its own, since it could also replace one that is still to be read.
        // Within a batch the first file gets the name: "a.wav" and "a.flac", both written as
        // "ogg", ask for "a.ogg", and the second is refused.
        if (! container.has_value())
            error = "cannot write '" + extension + "' files (choose one of " + OutputFormat::writableExtensions() + " with --format)";
        else if (std::any_of (options.inputs.begin(), options.inputs.end(), [&] (const juce::File& f) { return isSameFile (f, output); }))
            error = "its output " + output.getFullPathName() + " would overwrite an input";
        else if (outputs.contains (output))
            error = "its output " + output.getFullPathName() + " is already written by another file of this batch";
        else
        {
            // The name is claimed before the render and stays claimed if that fails, so a later
            // file with the same output name is refused even then.
            outputs.add (output);
            RenderReport report;
            progress.show (i, row.name, 0.0);

            // The report reaches the row only on success, so one that a failed render has half
            // filled is never printed.
            if (renderFile (options, input, output, *container, report, error,
                            [&] (double done) { progress.show (i, row.name, done); }))
                row.report = report;
        }

        progress.clear();

        if (! row.report.has_value())
            std::fprintf (stderr, "tarvelo-render: refused %s: %s\n", input.getFullPathName().toRawUTF8(), error.toRawUTF8());
        else
            reportOddities (input, *row.report);
    }

    printTable (rows, options.learns());

    // A batch without inputs has no refusals either, and so returns 0.
    const auto numRefused = std::count_if (rows.begin(), rows.end(), [] (const BatchRow& row) { return ! row.report.has_value(); });
    std::printf ("%d of %d files rendered into %s\n", static_cast<int> (rows.size()) - static_cast<int> (numRefused),
                 static_cast<int> (rows.size()), options.outputFolder.getFullPathName().toRawUTF8());
    return numRefused == 0 ? 0 : 1;
}
