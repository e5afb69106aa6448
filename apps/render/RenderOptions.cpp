/*
 * Turns the command line into a RenderOptions and refuses combinations that cannot work. parse
 * reads the arguments in one pass, checking each value by itself, then checks what depends on
 * several options, since these may come in any order. It ends in checkForm, which applies the
 * rules of the one form chosen: printing controls, a batch or a single file. Both report through
 * the error string and take it to be empty on entry, because some of their results are read from
 * whether it still is.
 */
#include "RenderOptions.h"
#include "FileReplacement.h"
#include "OutputFormat.h"
#include "PlainNumber.h"
#include "PluginParameters.h"

namespace
{
    // Both limits are used by the help text as well as by the checks, so the two cannot drift
    // apart.
    constexpr int largestBlock = 1 << 16;
    constexpr double largestMarginDb = 60.0;
}

// The defaults are read from the code that applies them, and the parameter table from the
// plug-in's processor, so only the wording needs upkeep here.
juce::String RenderOptions::help()
{
    juce::String text;
    text << "usage: tarvelo-render --in FILE --out FILE [options]\n"
         << "       tarvelo-render --out-dir DIR [--format EXTENSION] [options] FILE...\n"
         << "       tarvelo-render --print-controls [--learn-noise FILE | --in FILE --learn-from START-END] [options]\n"
         << "\n"
         << "Renders audio files through Tarvelo.vst3, hosted as a DAW hosts it. The output lines up with the\n"
         << "input sample for sample (the plug-in's latency is compensated); the levels before and after are printed.\n"
         << "\n"
         << "  --in FILE               the file to render (WAV, AIFF, FLAC, Ogg Vorbis, MP3 and what else libsndfile reads)\n"
         << "  --out FILE              the file to write, in the format its name ends in: " << OutputFormat::writableExtensions() << "\n"
         << "  --out-dir DIR           render each FILE into DIR under its own name, going on past files it cannot render\n"
         << "  --format EXTENSION      the format a batch writes (default: each file's own)\n"
         << "  --param ID=VALUE        set a parameter to a plain value, as in the table below (repeat for more)\n"
         << "  --learn-noise FILE      learn the denoise curve from the noise in FILE\n"
         << "  --learn-from START-END  learn it from the input's noise between START and END seconds\n"
         << "  --learn-margin DB       how far above the noise the learned curve lies, 0 to " << juce::String (largestMarginDb, 0)
         << " (default " << juce::String (NoiseLearner::defaultMarginDb, 0) << ")\n"
         << "  --block SAMPLES         the block size the plug-in is given, 1 to " << largestBlock
         << " (default " << RenderOptions().blockSize << ")\n"
         << "  --plugin BUNDLE         the Tarvelo.vst3 to host (default: the one this build made)\n"
         << "  --allow-short           render a file that holds less than its header promises as far as it goes\n"
         << "  --print-controls        render nothing: print the settings, the learned curve among them, as the\n"
         << "                          control block of a PipeWire filter-chain node (see pipewire/)\n"
         << "  --help                  print this\n"
         << "\n"
         << "parameters:\n"
         << PluginParameters::table();
    return text;
}

// Options already read stay set when a later one fails, so the object is not to be used after
// false. A repeated option replaces its earlier value.
bool RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    juce::StringArray positional;
    // Relative names are resolved against this folder; getChildFile takes an absolute path as it
    // is.
    const auto cwd = juce::File::getCurrentWorkingDirectory();

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& flag = args[i];

        if (flag == "--help" || flag == "-h")
        {
            // Ends the parse at once, so later arguments are not looked at. A mistake before
            // --help is still reported first.
            helpAsked = true;
            return true;
        }

        // Only a double dash marks an option, so a word such as "-x" counts as a file name.
        // Whether the form takes files at all is left to checkForm.
        if (! flag.startsWith ("--"))
        {
            positional.add (flag);
            continue;
        }

        if (flag == "--allow-short")
        {
            allowShort = true;
            continue;
        }

        if (flag == "--print-controls")
        {
            printControls = true;
            continue;
        }

        // The flags that stand alone have been dealt with above; everything from here on takes the
        // next argument as its value.
        if (i + 1 >= args.size())
        {
            error = flag + " needs a value";
            return false;
        }

        // Steps past the value, so that the loop does not read it as an option even if it starts
        // with "--".
        const auto value = args[++i];

        if (flag == "--in")
            input = cwd.getChildFile (value);
        else if (flag == "--out")
            output = cwd.getChildFile (value);
        else if (flag == "--out-dir")
            outputFolder = cwd.getChildFile (value);
        else if (flag == "--format")
        {
            if (! OutputFormat::containerFor (value).has_value())
            {
                error = "--format takes one of " + OutputFormat::writableExtensions() + ", not '" + value + "'";
                return false;
            }

            // Stored without leading dots and in lower case: ".WAV" becomes "wav".
            outputExtension = value.trimCharactersAtStart (".").toLowerCase();
        }
        else if (flag == "--plugin")
            plugin = cwd.getChildFile (value);
        else if (flag == "--block")
        {
            // The digit test rules out signs and fractions, and the length test keeps getIntValue
            // within an int: six digits are at most 999999. An empty value passes both but reads
            // as 0, which is below 1.
            if (! value.containsOnly ("0123456789") || value.length() > 6
                || value.getIntValue() < 1 || value.getIntValue() > largestBlock)
            {
                error = "--block must be a whole number of samples from 1 to " + juce::String (largestBlock);
                return false;
            }

            blockSize = value.getIntValue();
        }
        else if (flag == "--param")
        {
            // Splits at the first "=", so "mix=-3.5" gives the ID "mix" and the number "-3.5".
            // Spaces around either are dropped.
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto number = value.fromFirstOccurrenceOf ("=", false, false).trim();

            if (! value.contains ("=") || id.isEmpty() || number.isEmpty())
            {
                error = "--param takes id=value, not '" + value + "'";
                return false;
            }

            // The parsed number is only a check; the text is what gets stored, and
            // PluginHost::setPlainValues receives it later.
            if (! PlainNumber::parse (number, true).has_value())
            {
                error = "the value of parameter '" + id + "' is not a number: '" + number + "'";
                return false;
            }

            parameters.set (id, number);
        }
        else if (flag == "--learn-noise")
            learnNoise = cwd.getChildFile (value);
        else if (flag == "--learn-from")
        {
            // Splits at the first hyphen: "0.5-2" gives 0.5 and 2. A leading minus would therefore
            // leave the start empty.
            const auto start = PlainNumber::parse (value.upToFirstOccurrenceOf ("-", false, false), false);
            const auto end = PlainNumber::parse (value.fromFirstOccurrenceOf ("-", false, false), false);

            // Equal times are refused too, as the stretch between them would hold no audio.
            if (! start.has_value() || ! end.has_value() || *start >= *end)
            {
                error = "--learn-from takes START-END in seconds with START before END, not '" + value + "'";
                return false;
            }

            learnFrom = juce::Range<double> (*start, *end);
        }
        else if (flag == "--learn-margin")
        {
            const auto margin = PlainNumber::parse (value, false);

            if (! margin.has_value() || *margin > largestMarginDb)
            {
                error = "--learn-margin must be a number of dB from 0 to " + juce::String (largestMarginDb, 0) + ", not '" + value + "'";
                return false;
            }

            learnMarginDb = static_cast<float> (*margin);
        }
        else
        {
            error = "unknown option " + flag;
            return false;
        }
    }

    // The IDs are fetched only if a parameter was set, and after the loop, so one lookup serves
    // them all.
    if (! parameters.getAllKeys().isEmpty())
    {
        const auto known = PluginParameters::ids();

        for (const auto& id : parameters.getAllKeys())
            if (! known.contains (id))
            {
                error = "unknown parameter ID '" + id + "'; the IDs are " + known.joinIntoString (", ") + " (--help gives their ranges)";
                return false;
            }
    }

    // Checked once all arguments are read, since --param may come before or after the learning
    // option. Without this, learnCurve would silently overwrite the typed node value. The loop
    // runs on, so the last conflicting ID is the one reported.
    for (const auto& id : parameters.getAllKeys())
        if (learns() && id.startsWith ("denoiseNode"))
            error = "--param " + id + " conflicts with learning the curve, which sets every node";

    if (error.isNotEmpty())
        return false;

    // With both set, learnCurve would take the stretch of the input and ignore the noise file.
    if (learnNoise != juce::File() && learnFrom.has_value())
    {
        error = "--learn-noise and --learn-from are two ways to give the noise: give one";
        return false;
    }

    for (const auto& name : positional)
        inputs.add (cwd.getChildFile (name));

    return checkForm (positional, error);
}

// In each form the first rule broken sets the error and the rest are skipped. The raw words are
// passed along so that a message can quote an argument as it was typed.
bool RenderOptions::checkForm (const juce::StringArray& positional, juce::String& error)
{
    // Comes before the batch test, because here --out-dir is itself a mistake.
    if (printControls)
    {
        if (isBatch() || output != juce::File() || ! positional.isEmpty())
            error = "--print-controls prints the settings instead of rendering: give no output and no files to render";
        else if (learnFrom.has_value() && input == juce::File())
            error = "--learn-from needs the input (--in) to learn from";
        else if (! learnFrom.has_value() && input != juce::File())
            error = "--print-controls reads an input only to learn from a stretch of it (--learn-from)";

        return error.isEmpty();
    }

    // A folder that does not exist yet passes; only a path that is already a file is refused.
    if (isBatch())
    {
        if (input != juce::File() || output != juce::File())
            error = "--in and --out name one file; a batch (--out-dir) takes its files as arguments";
        else if (inputs.isEmpty())
            error = "no input files given for --out-dir";
        else if (outputFolder.existsAsFile())
            error = "--out-dir names a file, not a folder: " + outputFolder.getFullPathName();

        return error.isEmpty();
    }

    // An extension the renderer cannot write is refused before the input is even opened.
    if (! positional.isEmpty())
        error = "unexpected argument '" + positional[0] + "'";
    else if (outputExtension.isNotEmpty())
        error = "--format chooses the format of a batch (--out-dir); a single output takes it from its name";
    else if (input == juce::File())
        error = "no input file given (--in)";
    else if (output == juce::File())
        error = "no output file given (--out)";
    else if (! OutputFormat::containerFor (output.getFileExtension()).has_value())
        error = "cannot write '" + output.getFileExtension() + "' files: the output name must end in "
              + OutputFormat::writableExtensions();
    else if (isSameFile (input, output))
        error = "the output file must differ from the input file";

    return error.isEmpty();
}
