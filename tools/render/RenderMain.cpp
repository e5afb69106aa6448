// Renders a WAV file through the built (or a given) Tarvelo.vst3, hosted as a DAW
// hosts it. The output is aligned with the input: the plug-in's reported latency
// is compensated, as a host does when it bounces a track.
#include "PluginHost.h"
#include "RenderOptions.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <unistd.h>

namespace
{
struct Levels
{
    double rmsDb, peakDb;
};

Levels measure (const juce::AudioBuffer<float>& audio)
{
    double sum = 0.0, peak = 0.0;

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const auto x = static_cast<double> (audio.getSample (c, i));
            sum += x * x;
            peak = std::max (peak, std::abs (x));
        }

    const auto count = std::max (1, audio.getNumChannels() * audio.getNumSamples());
    const auto toDb = [] (double v) { return 20.0 * std::log10 (std::max (1.0e-10, v)); };
    return { toDb (std::sqrt (sum / count)), toDb (peak) };
}

int fail (const juce::String& message)
{
    std::fprintf (stderr, "tarvelo-render: %s\n", message.toRawUTF8());
    return 1;
}

int render (const RenderOptions& options)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    if (! options.input.existsAsFile())
        return fail ("input file not found: " + options.input.getFullPathName());

    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));

    if (reader == nullptr)
        return fail ("cannot read audio from " + options.input.getFullPathName());

    const auto numChannels = static_cast<int> (reader->numChannels);
    const auto sampleRate = reader->sampleRate;
    const auto length = reader->lengthInSamples;

    if (length > std::numeric_limits<int>::max() / 2)
        return fail ("the input file is too long");

    const auto bundle = options.plugin == juce::File() ? PluginHost::builtBundle() : options.plugin;
    juce::String error;
    auto plugin = PluginHost::load (bundle, sampleRate, options.blockSize, error);

    if (plugin == nullptr)
        return fail ("cannot load the plug-in: " + error);

    if (! PluginHost::prepare (*plugin, numChannels, sampleRate, options.blockSize))
        return fail ("the plug-in refuses a layout of " + juce::String (numChannels)
                     + " channels (it takes mono or stereo)");

    if (! PluginHost::setPlainValues (*plugin, options.parameters, error))
        return fail (error);

    const auto latency = plugin->getLatencySamples();
    const auto inputLength = static_cast<int> (length);
    juce::AudioBuffer<float> audio (numChannels, inputLength + latency);
    audio.clear();
    reader->read (&audio, 0, inputLength, 0, true, numChannels > 1);

    juce::AudioBuffer<float> original (numChannels, inputLength);
    for (int c = 0; c < numChannels; ++c)
        original.copyFrom (c, 0, audio, c, 0, inputLength);

    const auto showProgress = isatty (fileno (stderr)) != 0 && length > static_cast<juce::int64> (sampleRate * 10.0);
    PluginHost::process (*plugin, audio, options.blockSize, [showProgress] (double done)
    {
        if (showProgress)
            std::fprintf (stderr, "\rrendering %3d%%", juce::roundToInt (done * 100.0));
    });

    if (showProgress)
        std::fprintf (stderr, "\n");

    juce::AudioBuffer<float> rendered (numChannels, inputLength);
    for (int c = 0; c < numChannels; ++c)
        rendered.copyFrom (c, 0, audio, c, latency, inputLength);

    // Written beside the target and renamed at the end, so a failed run leaves no partial file.
    juce::TemporaryFile temporary (options.output);
    {
        std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream().release());

        if (stream == nullptr)
            return fail ("cannot write " + options.output.getFullPathName());

        juce::WavAudioFormat wav;
        const auto bits = reader->bitsPerSample > 0 ? static_cast<int> (reader->bitsPerSample) : 24;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                              static_cast<unsigned int> (numChannels),
                                                                              bits, {}, 0));
        if (writer == nullptr)
            return fail ("cannot write a " + juce::String (bits) + "-bit WAV file");

        stream.release();

        if (! writer->writeFromAudioSampleBuffer (rendered, 0, rendered.getNumSamples()))
            return fail ("writing " + options.output.getFullPathName() + " failed");
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        return fail ("cannot move the rendered file to " + options.output.getFullPathName());

    const auto before = measure (original);
    const auto after = measure (rendered);
    std::printf ("plug-in latency: %d samples (%.2f ms), compensated\n", latency, 1000.0 * latency / sampleRate);
    std::printf ("input:  RMS %7.2f dBFS, peak %7.2f dBFS\n", before.rmsDb, before.peakDb);
    std::printf ("output: RMS %7.2f dBFS, peak %7.2f dBFS\n", after.rmsDb, after.peakDb);
    std::printf ("wrote %s (%d channels, %.0f Hz, %d samples)\n", options.output.getFullPathName().toRawUTF8(),
                 numChannels, sampleRate, inputLength);
    return 0;
}
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    RenderOptions options;
    juce::String error;

    if (! options.parse (args, error))
        return fail (error);

    return render (options);
}
