// Plays a WAV file through a hosted Tarvelo.vst3 at about the pace of real time with the
// plug-in's editor open, and writes a PNG of the editor taken while the signal was loud,
// so that the picture shows it. Needs an X display (run it under xvfb-run).
//
//     tarvelo-screenshot --plugin path/Tarvelo.vst3 --in input.wav --out editor.png [--param id=value ...]

#include "AudioFileInput.h"
#include "EditorWindow.h"
#include "PluginHost.h"

namespace
{
    constexpr int blockSize = 480;

    // The displays need a moment to fill before a capture is worth keeping, and the captures are
    // spaced so that reading the screen back does not hold up the playback for long.
    constexpr double settleSeconds = 1.5;
    constexpr double captureEverySeconds = 0.25;

    struct Options
    {
        juce::File plugin, input, output;
        juce::StringPairArray parameters;
    };

    int fail (const juce::String& message)
    {
        std::fprintf (stderr, "tarvelo-screenshot: %s\n", message.toRawUTF8());
        return 1;
    }

    bool parse (const juce::StringArray& args, Options& options, juce::String& error)
    {
        for (int i = 0; i < args.size(); ++i)
        {
            const auto& flag = args[i];

            if (i + 1 >= args.size())
            {
                error = flag + " needs a value";
                return false;
            }

            const auto value = args[++i];

            if (flag == "--plugin")
                options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (flag == "--in")
                options.input = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (flag == "--out")
                options.output = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            else if (flag == "--param" && value.containsChar ('='))
                options.parameters.set (value.upToFirstOccurrenceOf ("=", false, false), value.fromFirstOccurrenceOf ("=", false, false));
            else
            {
                error = "unknown option " + flag + " " + value;
                return false;
            }
        }

        if (options.plugin == juce::File() || options.input == juce::File() || options.output == juce::File())
        {
            error = "usage: tarvelo-screenshot --plugin <bundle> --in <wav> --out <png> [--param id=value ...]";
            return false;
        }

        return true;
    }

    double blockPower (const juce::AudioBuffer<float>& block)
    {
        auto sum = 0.0;

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                sum += static_cast<double> (block.getSample (c, i)) * static_cast<double> (block.getSample (c, i));

        return sum / juce::jmax (1, block.getNumChannels() * block.getNumSamples());
    }

    int run (const Options& options)
    {
        juce::String error;
        auto file = AudioFileInput::open (options.input, error);
        juce::AudioBuffer<float> input;

        // Read whole before the editor opens, so that a damaged file is refused at once rather
        // than after it has played.
        if (file == nullptr || ! file->readAll (input, error))
            return fail (error);

        const auto numChannels = juce::jmin (2, input.getNumChannels());
        const auto sampleRate = file->getSampleRate();

        auto plugin = PluginHost::load (options.plugin, sampleRate, blockSize, error);

        if (plugin == nullptr)
            return fail (error);

        if (! PluginHost::setPlainValues (*plugin, options.parameters, error))
            return fail (error);

        if (! PluginHost::prepare (*plugin, numChannels, sampleRate, blockSize))
            return fail ("the plug-in refused " + juce::String (numChannels) + " channels");

        auto editor = EditorWindow::open (*plugin);

        if (editor == nullptr)
            return fail ("the plug-in has no editor");

        const auto blockMs = juce::roundToInt (1000.0 * blockSize / sampleRate);
        const auto blocksPerCapture = juce::jmax (1, juce::roundToInt (captureEverySeconds * sampleRate / blockSize));
        const auto settleBlocks = juce::roundToInt (settleSeconds * sampleRate / blockSize);

        juce::AudioBuffer<float> block (numChannels, blockSize);
        juce::Image best;
        auto bestPower = -1.0;
        auto recentPower = 0.0;

        for (int start = 0, index = 0; start < input.getNumSamples(); start += blockSize, ++index)
        {
            block.clear();

            for (int c = 0; c < numChannels; ++c)
                block.copyFrom (c, 0, input, c, start, juce::jmin (blockSize, input.getNumSamples() - start));

            recentPower += blockPower (block);

            PluginHost::process (*plugin, block, blockSize);
            EditorWindow::pump (blockMs);

            if ((index + 1) % blocksPerCapture == 0)
            {
                if (index >= settleBlocks && recentPower > bestPower)
                {
                    best = EditorWindow::capture (*editor);
                    bestPower = recentPower;
                }

                recentPower = 0.0;
            }
        }

        if (! best.isValid())
            best = EditorWindow::capture (*editor);

        editor.reset();

        if (! best.isValid() || ! EditorWindow::writePng (best, options.output))
            return fail ("cannot write " + options.output.getFullPathName());

        std::printf ("editor screenshot: %s\n", options.output.getFullPathName().toRawUTF8());
        return 0;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    juce::String error;

    if (! parse (args, options, error))
        return fail (error);

    return run (options);
}
