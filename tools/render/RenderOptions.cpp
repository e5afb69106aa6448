#include "RenderOptions.h"

namespace
{
    constexpr int largestBlock = 1 << 16;
}

juce::String RenderOptions::usage()
{
    return "usage: tarvelo-render --in input.wav --out output.wav [--param id=value ...] [--block samples] [--plugin Tarvelo.vst3]";
}

bool RenderOptions::parse (const juce::StringArray& args, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& flag = args[i];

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

        const auto value = args[++i];
        const auto cwd = juce::File::getCurrentWorkingDirectory();

        if (flag == "--in")
            input = cwd.getChildFile (value);
        else if (flag == "--out")
            output = cwd.getChildFile (value);
        else if (flag == "--plugin")
            plugin = cwd.getChildFile (value);
        else if (flag == "--block")
        {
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

            parameters.set (id, number);
        }
        else
        {
            error = "unknown option " + flag;
            return false;
        }
    }

    if (input == juce::File())
        error = "no input file given (--in)";
    else if (output == juce::File())
        error = "no output file given (--out)";
    else if (input == output)
        error = "the output file must differ from the input file";

    return error.isEmpty();
}
