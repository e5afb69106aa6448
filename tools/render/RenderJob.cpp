/*
 * Renders one input file through the hosted plug-in and writes a result of the same length, with
 * the plug-in's latency removed. When a curve is to be learned, learnCurve gets the noise from
 * readNoise and puts the node levels in with the parameters before these reach the plug-in.
 * Failures come back as false with a reason in error, and the output is replaced only after
 * encoding has succeeded.
 */
#include "RenderJob.h"
#include "AudioFileInput.h"
#include "AudioFileOutput.h"
#include "FileReplacement.h"
#include "PluginHost.h"

namespace
{
/** The noise the options name: a file of its own, or a stretch of the input. */
bool readNoise (const RenderOptions& options, const juce::AudioBuffer<float>& input, double inputRate,
                juce::AudioBuffer<float>& noise, double& noiseRate, juce::String& error)
{
    if (options.learnFrom.has_value())
    {
        const auto inputSeconds = input.getNumSamples() / inputRate;

        // An end exactly at the input's length is still accepted.
        if (options.learnFrom->getEnd() > inputSeconds)
        {
            error = "--learn-from reaches past the end of the input (" + juce::String (inputSeconds, 3) + " s)";
            return false;
        }

        // Both ends are rounded to samples on their own and the length is their difference: 0.5 to
        // 1.25 s at 44100 Hz is samples 22050 to 55125, so 33075 samples.
        const auto start = juce::roundToInt (options.learnFrom->getStart() * inputRate);
        const auto end = juce::roundToInt (options.learnFrom->getEnd() * inputRate);
        noise.setSize (input.getNumChannels(), end - start);

        for (int c = 0; c < input.getNumChannels(); ++c)
            noise.copyFrom (c, 0, input, c, start, end - start);

        noiseRate = inputRate;
        return true;
    }

    auto file = AudioFileInput::open (options.learnNoise, error);

    // The null test comes first, so a file that did not open is not read; either way the reason in
    // error gets the prefix.
    if (file == nullptr || ! file->readAll (noise, error))
    {
        error = "the noise to learn from: " + error;
        return false;
    }

    if (file->getNumChannels() > 2)
    {
        error = "the noise to learn from has " + juce::String (file->getNumChannels()) + " channels (mono or stereo, please)";
        return false;
    }

    noiseRate = file->getSampleRate();
    return true;
}

/** Learns the curve from the noise the options name and adds its nodes to the parameters to set. */
bool learnCurve (const RenderOptions& options, const juce::AudioBuffer<float>& input, double inputRate,
                 juce::StringPairArray& parameters, RenderReport& report, juce::String& error)
{
    juce::AudioBuffer<float> noise;
    double noiseRate = 0.0;

    if (! readNoise (options, input, inputRate, noise, noiseRate, error))
        return false;

    report.learned = LearnedCurve::learn (noise, noiseRate, options.learnMarginDb);

    if (! report.learned.has_value())
    {
        error = "the noise to learn from is too short to measure";
        return false;
    }

    // Names count from 1 while the array counts from 0, so the first level goes to denoiseNode1Db.
    // Values are text with one decimal, since the parameters typed by the user are text too.
    for (size_t n = 0; n < report.learned->size(); ++n)
        parameters.set ("denoiseNode" + juce::String (n + 1) + "Db", juce::String ((*report.learned)[n], 1));

    return true;
}
}

bool renderFile (const RenderOptions& options, const juce::File& inputFile, const juce::File& output, int container,
                 RenderReport& report, juce::String& error, const std::function<void (double)>& onProgress)
{
    auto input = AudioFileInput::open (inputFile, error);

    if (input == nullptr)
        return false;

    const auto numChannels = input->getNumChannels();
    const auto sampleRate = input->getSampleRate();

    // Read before the plug-in is loaded, so that a damaged file is refused at once.
    juce::AudioBuffer<float> original;

    if (! input->readAll (original, error, options.allowShort))
        return false;

    report.shortfall = input->getShortfall();

    const auto bundle = options.plugin == juce::File() ? PluginHost::builtBundle() : options.plugin;
    auto plugin = PluginHost::load (bundle, sampleRate, options.blockSize, error);

    if (plugin == nullptr)
    {
        error = "cannot load the plug-in: " + error;
        return false;
    }

    if (! PluginHost::prepare (*plugin, numChannels, sampleRate, options.blockSize))
    {
        error = "the plug-in refuses a layout of " + juce::String (numChannels) + " channels (it takes mono or stereo)";
        return false;
    }

    // A copy, since the options are const and the learned nodes are added to it.
    auto parameters = options.parameters;

    if (options.learns() && ! learnCurve (options, original, sampleRate, parameters, report, error))
        return false;

    if (! PluginHost::setPlainValues (*plugin, parameters, error))
        return false;

    // Read only after the layout and the parameters are set, as a plug-in's latency can depend on
    // both.
    const auto latency = plugin->getLatencySamples();
    const auto inputLength = original.getNumSamples();
    // The input is followed by latency samples of silence, which push its delayed end out of the
    // plug-in: 48000 samples with a latency of 1024 make a buffer of 49024.
    juce::AudioBuffer<float> audio (numChannels, inputLength + latency);
    audio.clear();

    for (int c = 0; c < numChannels; ++c)
        audio.copyFrom (c, 0, original, c, 0, inputLength);

    PluginHost::process (*plugin, audio, options.blockSize, onProgress);

    juce::AudioBuffer<float> rendered (numChannels, inputLength);

    // The first latency samples precede the delayed input, so skipping them puts output sample 0
    // beside input sample 0.
    for (int c = 0; c < numChannels; ++c)
        rendered.copyFrom (c, 0, audio, c, latency, inputLength);

    const auto format = AudioFileOutput::formatFor (container, input->getFormat(), numChannels, sampleRate);
    juce::MemoryBlock bytes;

    if (! AudioFileOutput::encode (rendered, sampleRate, format, bytes, error))
        return false;

    if (! replaceFileWith (output, bytes, error))
    {
        error = "cannot write " + output.getFullPathName() + ": " + error;
        return false;
    }

    // Filled in only after the file is written; shortfall and learned are set earlier, so after a
    // failure they may already hold values.
    report.numChannels = numChannels;
    report.sampleRate = sampleRate;
    report.numSamples = inputLength;
    report.latency = latency;
    report.before = AudioMeasures::measure (original);
    report.after = AudioMeasures::measure (rendered);
    report.floorBeforeDb = AudioMeasures::noiseFloorDb (original, sampleRate);
    report.floorAfterDb = AudioMeasures::noiseFloorDb (rendered, sampleRate);
    return true;
}
