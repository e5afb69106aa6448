/*
 * Turns the argument list into the fields of RenderOptions, stopping at the first bad argument
 * with its reason in error. Options are flag and value pairs read in one pass; rules that involve
 * several options are checked after the loop, so the order on the command line does not matter to
 * them. parse does not clear error itself, so the caller must pass in an empty string.
 */
#include "RenderOptions.h"

namespace
{
    constexpr int largestBlock = 1 << 16;
    constexpr float largestMarginDb = 60.0f;

    // A sign or an exponent is refused: -3 and 1e3 both fail. This also keeps the hyphen free as
    // the separator in START-END.
    bool isPlainNumber (const juce::String& text)
    {
        return text.isNotEmpty() && text.containsOnly ("0123456789.") && std::isfinite (text.getDoubleValue());
    }
}

juce::String RenderOptions::usage()
{
    return "usage: tarvelo-render --in input.wav --out output.wav [--param id=value ...] [--block samples] [--plugin Tarvelo.vst3]"
           " [--learn-noise noise.wav | --learn-from START-END] [--learn-margin dB]";
}

bool RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& flag = args[i];

        // Tested before the check for a value, as help takes none.
        if (flag == "--help" || flag == "-h")
        {
            error = usage();
            return false;
        }

        if (! flag.startsWith ("--"))
        {
            error = "unexpected argument '" + flag + "'";
            return false;
        }

        if (i + 1 >= args.size())
        {
            error = flag + " needs a value";
            return false;
        }

        // Moves i on to the value, so the loop's own ++i then reaches the next flag.
        const auto value = args[++i];
        // Relative paths are taken from the working directory; getChildFile returns an absolute
        // path as it is.
        const auto cwd = juce::File::getCurrentWorkingDirectory();

        if (flag == "--in")
            input = cwd.getChildFile (value);
        else if (flag == "--out")
            output = cwd.getChildFile (value);
        else if (flag == "--plugin")
            plugin = cwd.getChildFile (value);
        else if (flag == "--block")
        {
            // Six digits at most keep getIntValue from overflowing, and an empty value reads as 0
            // and fails the lower bound.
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
            // Splits at the first equals sign, so a=b=2 leaves b=2 as the number, which the
            // character test below refuses.
            const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();
            const auto number = value.fromFirstOccurrenceOf ("=", false, false).trim();

            if (! value.contains ("=") || id.isEmpty() || number.isEmpty())
            {
                error = "--param takes id=value, not '" + value + "'";
                return false;
            }

            if (! number.containsOnly ("0123456789.+-eE") || ! std::isfinite (number.getDoubleValue()))
            {
                error = "the value of parameter '" + id + "' is not a number: '" + number + "'";
                return false;
            }

            // A repeated id replaces the value given before.
            parameters.set (id, number);
        }
        else if (flag == "--learn-noise")
            learnNoise = cwd.getChildFile (value);
        else if (flag == "--learn-from")
        {
            // 1.5-4 gives 1.5 and 4; -4 gives an empty start, which isPlainNumber refuses.
            const auto start = value.upToFirstOccurrenceOf ("-", false, false);
            const auto end = value.fromFirstOccurrenceOf ("-", false, false);

            if (! isPlainNumber (start) || ! isPlainNumber (end) || start.getDoubleValue() >= end.getDoubleValue())
            {
                error = "--learn-from takes START-END in seconds with START before END, not '" + value + "'";
                return false;
            }

            learnFrom = juce::Range<double> (start.getDoubleValue(), end.getDoubleValue());
        }
        else if (flag == "--learn-margin")
        {
            if (! isPlainNumber (value) || value.getFloatValue() > largestMarginDb)
            {
                error = "--learn-margin must be a number of dB from 0 to " + juce::String (largestMarginDb, 0) + ", not '" + value + "'";
                return false;
            }

            learnMarginDb = value.getFloatValue();
        }
        else
        {
            error = "unknown option " + flag;
            return false;
        }
    }

    // Needs the complete set of options, since a learning option may follow --param.
    for (const auto& id : parameters.getAllKeys())
        if (learns() && id.startsWith ("denoiseNode"))
            error = "--param " + id + " conflicts with learning the curve, which sets every node";

    // Leaves now, so that the tests below cannot overwrite the reason.
    if (error.isNotEmpty())
        return false;

    // One chain of else, so only the first problem found is reported.
    if (input == juce::File())
        error = "no input file given (--in)";
    else if (learnNoise != juce::File() && learnFrom.has_value())
        error = "--learn-noise and --learn-from are two ways to give the noise: give one";
    else if (output == juce::File())
        error = "no output file given (--out)";
    else if (input == output)
        error = "the output file must differ from the input file";

    return error.isEmpty();
}
