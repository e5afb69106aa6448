// Renders a WAV file through the built (or a given) Tarvelo.vst3, hosted as a DAW
// hosts it. The output is aligned with the input: the plug-in's reported latency
// is compensated, as a host does when it bounces a track.
#include "AudioFileInput.h"
#include "FileReplacement.h"
#include "LearnedCurve.h"
#include "PluginHost.h"
#include "RenderOptions.h"
#include "dsp/SpectralDenoiser.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <unistd.h>

namespace
{
struct Levels
{
    double rmsDb, peakDb;
};

// Goes over the samples of all channels once: the squares are pooled into one RMS, and the peak is
// the largest magnitude in any channel. A constant 0.5 gives -6.02 dB for both.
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

    // At least 1, so that an empty buffer gives 0 / 1 and not a division by zero.
    const auto count = std::max (1, audio.getNumChannels() * audio.getNumSamples());
    // Takes amplitudes, hence the factor 20; the clamp at 1e-10 makes silence -200 dB, not minus
    // infinity.
    const auto toDb = [] (double v) { return 20.0 * std::log10 (std::max (1.0e-10, v)); };
    return { toDb (std::sqrt (sum / count)), toDb (peak) };
}

// Prints the message to stderr and returns 1, which becomes the process's exit code, so that a
// caller can leave and report in one statement.
int fail (const juce::String& message)
{
    std::fprintf (stderr, "tarvelo-render: %s\n", message.toRawUTF8());
    return 1;
}

/** The noise the options name: a file of its own, or a stretch of the input. */
bool readNoise (const RenderOptions& options, const juce::AudioBuffer<float>& input, double inputRate,
                juce::AudioBuffer<float>& noise, double& noiseRate, juce::String& error)
{
    if (options.learnFrom.has_value())
    {
        const auto inputSeconds = input.getNumSamples() / inputRate;

        if (options.learnFrom->getEnd() > inputSeconds)
        {
            error = "--learn-from reaches past the end of the input (" + juce::String (inputSeconds, 3) + " s)";
            return false;
        }

        // Seconds become sample positions by rounding each end: 2 to 3.5 s at 48000 Hz is 96000 to
        // 168000, a stretch of 72000 samples.
        const auto start = juce::roundToInt (options.learnFrom->getStart() * inputRate);
        const auto end = juce::roundToInt (options.learnFrom->getEnd() * inputRate);
        noise.setSize (input.getNumChannels(), end - start);

        for (int c = 0; c < input.getNumChannels(); ++c)
            noise.copyFrom (c, 0, input, c, start, end - start);

        noiseRate = inputRate;
        return true;
    }

    auto file = AudioFileInput::open (options.learnNoise, error);

    if (file == nullptr)
    {
        error = "the noise to learn from: " + error;
        return false;
    }

    // Tested before readAll, so that a file with too many channels is refused without reading its
    // audio.
    if (file->getNumChannels() > 2)
    {
        error = "the noise to learn from has " + juce::String (file->getNumChannels()) + " channels (mono or stereo, please)";
        return false;
    }

    noiseRate = file->getSampleRate();

    // The file's length is compared as a 64-bit number, but an AudioBuffer counts in int, so it
    // has to be bounded before readAll.
    if (file->getLengthInSamples() > std::numeric_limits<int>::max() / 2)
    {
        error = "the noise to learn from is too long";
        return false;
    }

    if (! file->readAll (noise, error))
    {
        error = "the noise to learn from: " + error;
        return false;
    }

    return true;
}

/** Learns the curve from the noise the options name, prints it and adds its nodes to the
    parameters to set. */
bool learnCurve (const RenderOptions& options, const juce::AudioBuffer<float>& input, double inputRate,
                 juce::StringPairArray& parameters, juce::String& error)
{
    juce::AudioBuffer<float> noise;
    double noiseRate = 0.0;

    if (! readNoise (options, input, inputRate, noise, noiseRate, error))
        return false;

    const auto levels = LearnedCurve::learn (noise, noiseRate, options.learnMarginDb);

    if (! levels.has_value())
    {
        error = "the noise to learn from is too short to measure";
        return false;
    }

    std::printf ("learned curve (%.1f dB above the noise):\n", static_cast<double> (options.learnMarginDb));

    for (size_t n = 0; n < levels->size(); ++n)
    {
        std::printf ("  node %2d %8.1f Hz %7.1f dB\n", static_cast<int> (n + 1),
                     static_cast<double> (nodeFrequencies[n]), static_cast<double> ((*levels)[n]));
        // Set as text with one decimal, since options.parameters holds text too; n counts from 0
        // and the names from 1, so the first level becomes denoiseNode1Db.
        parameters.set ("denoiseNode" + juce::String (n + 1) + "Db", juce::String ((*levels)[n], 1));
    }

    return true;
}

/** The audio as the bytes of a WAV file, made in memory so that they can be written in one
    checked step. */
bool encodeWav (const juce::AudioBuffer<float>& audio, double sampleRate, int bits, juce::MemoryBlock& wavFile)
{
    // The false makes the stream replace what wavFile holds rather than append to it.
    auto stream = std::make_unique<juce::MemoryOutputStream> (wavFile, false);
    juce::WavAudioFormat wav;
    // createWriterFor takes over the stream only when it succeeds, so the unique_ptr keeps owning
    // it until the writer is known to exist.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), sampleRate,
                                                                          static_cast<unsigned int> (audio.getNumChannels()),
                                                                          bits, {}, 0));
    if (writer == nullptr)
        return false;

    // From here the writer deletes the stream; with two owners it would be deleted twice.
    stream.release();

    // The header gets its final lengths when the writer goes.
    return writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// Runs the whole job and returns the exit code: 0, or 1 through fail. The output file is not
// touched until the rendered audio has been encoded.
int render (const RenderOptions& options)
{
    juce::String error;
    auto input = AudioFileInput::open (options.input, error);

    if (input == nullptr)
        return fail (error);

    const auto numChannels = input->getNumChannels();
    const auto sampleRate = input->getSampleRate();
    const auto length = input->getLengthInSamples();

    // Half of the int range leaves the other half for the latency, which is added to the length as
    // int further down.
    if (length > std::numeric_limits<int>::max() / 2)
        return fail ("the input file is too long");

    // Read before the plug-in is loaded, so that a damaged file is refused at once.
    juce::AudioBuffer<float> original;

    if (! input->readAll (original, error))
        return fail (error);

    const auto bundle = options.plugin == juce::File() ? PluginHost::builtBundle() : options.plugin;
    auto plugin = PluginHost::load (bundle, sampleRate, options.blockSize, error);

    if (plugin == nullptr)
        return fail ("cannot load the plug-in: " + error);

    if (! PluginHost::prepare (*plugin, numChannels, sampleRate, options.blockSize))
        return fail ("the plug-in refuses a layout of " + juce::String (numChannels)
                     + " channels (it takes mono or stereo)");

    auto parameters = options.parameters;

    // Has to come before setPlainValues, which takes the learned nodes together with the typed
    // parameters.
    if (options.learns() && ! learnCurve (options, original, sampleRate, parameters, error))
        return fail (error);

    if (! PluginHost::setPlainValues (*plugin, parameters, error))
        return fail (error);

    // Asked for after prepare and setPlainValues, because a plug-in may change its latency with
    // its layout or settings.
    const auto latency = plugin->getLatencySamples();
    const auto inputLength = original.getNumSamples();
    juce::AudioBuffer<float> audio (numChannels, inputLength + latency);
    // A new AudioBuffer is not zeroed, and the latency samples behind the input must be silent
    // while the plug-in gives out its delayed end.
    audio.clear();

    for (int c = 0; c < numChannels; ++c)
        audio.copyFrom (c, 0, original, c, 0, inputLength);

    // Progress is drawn only on a terminal and for more than 10 s of audio, which is 480000
    // samples at 48000 Hz; a redirected stderr gets no carriage returns.
    const auto showProgress = isatty (fileno (stderr)) != 0 && length > static_cast<juce::int64> (sampleRate * 10.0);
    PluginHost::process (*plugin, audio, options.blockSize, [showProgress] (double done)
    {
        if (showProgress)
            std::fprintf (stderr, "\rrendering %3d%%", juce::roundToInt (done * 100.0));
    });

    // Ends the progress line, which the carriage return kept redrawing in place, before anything
    // else is printed.
    if (showProgress)
        std::fprintf (stderr, "\n");

    // Sample number latency of the processed audio answers to sample 0 of the input, so copying
    // from there makes the two line up and end together.
    juce::AudioBuffer<float> rendered (numChannels, inputLength);
    for (int c = 0; c < numChannels; ++c)
        rendered.copyFrom (c, 0, audio, c, latency, inputLength);

    // A source that reports no bit depth is written as 24-bit.
    const auto bits = input->getBitsPerSample() > 0 ? input->getBitsPerSample() : 24;
    juce::MemoryBlock wavFile;

    if (! encodeWav (rendered, sampleRate, bits, wavFile))
        return fail ("cannot make a " + juce::String (bits) + "-bit WAV file");

    if (! replaceFileWith (options.output, wavFile, error))
        return fail ("cannot write " + options.output.getFullPathName() + ": " + error);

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
    // Declared first so that it is destroyed last, after the plug-in and the other JUCE objects
    // have gone.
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
