#include "RenderJob.h"
#include "AudioFileInput.h"
#include "AudioFileOutput.h"
#include "OutputFormat.h"
#include "PluginHost.h"

namespace
{
    /** The frames read from a file at a time, which set what a render holds of its audio. */
    constexpr int chunkFrames = 1 << 15;

    /** The samples [start, start + numSamples) of every channel of buffer, without a copy. */
    juce::AudioBuffer<float> slice (juce::AudioBuffer<float>& buffer, int start, int numSamples)
    {
        return { buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, numSamples };
    }

    /** Reads the file's frames up to frame end (all of them if it is shorter) into block. */
    int readUpTo (AudioFileInput& file, juce::int64 end, juce::AudioBuffer<float>& block)
    {
        const auto wanted = static_cast<int> (juce::jlimit (juce::int64 { 0 }, juce::int64 { block.getNumSamples() },
                                                            end - file.getFramesRead()));
        auto view = slice (block, 0, wanted);
        return file.read (view);
    }

    /** Learns the curve from the noise the options name, a file of its own or a stretch of the
    input, and adds its nodes to the parameters to set. */
    bool learnCurve (const RenderOptions& options, const juce::File& inputFile, juce::StringPairArray& parameters,
                     RenderReport& report, juce::String& error)
    {
        const auto fromInput = options.learnFrom.has_value();
        auto noise = AudioFileInput::open (fromInput ? inputFile : options.learnNoise, error);

        if (noise == nullptr)
        {
            error = "the noise to learn from: " + error;
            return false;
        }

        if (noise->getNumChannels() > 2)
        {
            error = "the noise to learn from has " + juce::String (noise->getNumChannels()) + " channels (mono or stereo, please)";
            return false;
        }

        const auto rate = noise->getSampleRate();
        auto end = std::numeric_limits<juce::int64>::max();

        if (fromInput)
        {
            // 10^18 frames lie past the end of any file; the cap keeps a huge time from overflowing.
            const auto toFrame = [rate] (double seconds) { return static_cast<juce::int64> (std::min (std::round (seconds * rate), 1.0e18)); };
            const auto start = toFrame (options.learnFrom->getStart());
            end = toFrame (options.learnFrom->getEnd());
            juce::AudioBuffer<float> skipped (noise->getNumChannels(), chunkFrames);

            while (noise->getFramesRead() < start && readUpTo (*noise, start, skipped) > 0)
            {
            }
        }

        report.learned = LearnedCurve::learn ([&] (juce::AudioBuffer<float>& block) { return readUpTo (*noise, end, block); },
                                              noise->getNumChannels(), rate, options.learnMarginDb, report.learnedFromSteadyNoise,
                                              options.parameters);

        if (fromInput && noise->getFramesRead() < end)
        {
            error = "--learn-from reaches past the end of the input ("
                  + juce::String (static_cast<double> (noise->getFramesRead()) / rate, 3) + " s)";
            return false;
        }

        if (! fromInput && ! noise->checkEnd (error))
        {
            error = "the noise to learn from: " + error;
            return false;
        }

        if (! report.learned.has_value())
        {
            error = "the noise to learn from is too short to measure";
            return false;
        }

        for (size_t n = 0; n < report.learned->size(); ++n)
            parameters.set ("denoiseNode" + juce::String (n + 1) + "Db", juce::String ((*report.learned)[n], 1));

        return true;
    }

    /** What the audio of a render passes through, and what measures it on the way. */
    struct Stream
    {
        AudioFileInput& input;
        juce::AudioPluginInstance& plugin;
        AudioFileOutput& output;
        AudioMeasures::Meter& before;
        AudioMeasures::Meter& after;
    };

    /** Plays the whole input through the plug-in into the output, measuring both, a chunk at a
    time. The output is aligned with the input: the plug-in's first latency samples, which
    answer nothing of the input, are dropped, and as many of silence after the input bring
    out its last ones. Each chunk but the last is whole blocks, so that the plug-in sees the
    blocks it would if the file were handed over whole.
*/
    bool play (Stream stream, int blockSize, int latency, const std::function<void (double)>& onProgress, juce::String& error)
    {
        const auto chunkLength = blockSize * std::max (1, chunkFrames / blockSize);
        const auto expectedLength = stream.input.getExpectedLength().value_or (0);
        juce::AudioBuffer<float> chunk (stream.input.getNumChannels(), chunkLength);
        auto silenceLeft = latency, toDrop = latency;
        auto inputEnded = false;
        auto lastReported = 0.0;

        for (;;)
        {
            auto length = 0;

            if (! inputEnded)
            {
                length = stream.input.read (chunk);
                inputEnded = length < chunkLength;
                stream.before.add (slice (chunk, 0, length));
            }

            if (inputEnded)
            {
                const auto silence = std::min (silenceLeft, chunkLength - length);
                chunk.clear (length, silence);
                length += silence;
                silenceLeft -= silence;
            }

            if (length == 0)
                return true;

            auto played = slice (chunk, 0, length);
            PluginHost::process (stream.plugin, played, blockSize);

            const auto dropped = std::min (toDrop, length);
            toDrop -= dropped;
            const auto aligned = slice (chunk, dropped, length - dropped);
            stream.after.add (aligned);

            if (! stream.output.write (aligned, error))
                return false;

            const auto done = expectedLength > 0 ? std::min (1.0, static_cast<double> (stream.input.getFramesRead()) / static_cast<double> (expectedLength))
                                                 : 0.0;

            if (onProgress && done - lastReported >= 0.01)
            {
                onProgress (done);
                lastReported = done;
            }
        }
    }
}

std::unique_ptr<juce::AudioPluginInstance> setUpPlugin (const RenderOptions& options, const juce::File& inputFile, double sampleRate,
                                                        int numChannels, RenderReport& report, juce::String& error)
{
    const auto bundle = options.plugin == juce::File() ? PluginHost::builtBundle() : options.plugin;
    auto plugin = PluginHost::load (bundle, sampleRate, options.blockSize, error);

    if (plugin == nullptr)
    {
        error = "cannot load the plug-in: " + error;
        return nullptr;
    }

    if (! PluginHost::prepare (*plugin, numChannels, sampleRate, options.blockSize))
    {
        error = "the plug-in refuses a layout of " + juce::String (numChannels) + " channels (it takes mono or stereo)";
        return nullptr;
    }

    auto parameters = options.parameters;

    if (options.learns() && ! learnCurve (options, inputFile, parameters, report, error))
        return nullptr;

    if (! PluginHost::setPlainValues (*plugin, parameters, error))
        return nullptr;

    return plugin;
}

bool renderFile (const RenderOptions& options, const juce::File& inputFile, const juce::File& output, int container,
                 RenderReport& report, juce::String& error, const std::function<void (double)>& onProgress)
{
    auto input = AudioFileInput::open (inputFile, error);

    if (input == nullptr)
        return false;

    const auto numChannels = input->getNumChannels();
    const auto sampleRate = input->getSampleRate();
    const auto format = OutputFormat::formatFor (container, input->getFormat(), numChannels, sampleRate);

    // Before the plug-in is loaded, so that an output that may not be replaced is refused at once.
    auto outputFile = AudioFileOutput::create (output, format, numChannels, sampleRate, input->getExpectedLength(), error);

    if (outputFile == nullptr)
        return false;

    auto plugin = setUpPlugin (options, inputFile, sampleRate, numChannels, report, error);

    if (plugin == nullptr)
        return false;

    const auto latency = plugin->getLatencySamples();
    AudioMeasures::Meter before (numChannels, sampleRate), after (numChannels, sampleRate);

    if (! play ({ *input, *plugin, *outputFile, before, after }, options.blockSize, latency, onProgress, error)
        || ! input->checkEnd (error, options.allowShort)
        || ! outputFile->finish (error))
        return false;

    report.numChannels = numChannels;
    report.sampleRate = sampleRate;
    report.numSamples = input->getFramesRead();
    report.latency = latency;
    report.shortfall = input->getShortfall();
    report.before = before.getLevels();
    report.after = after.getLevels();
    report.floorBeforeDb = before.getNoiseFloorDb();
    report.floorAfterDb = after.getNoiseFloorDb();
    report.nonFiniteBefore = before.getNumNonFinite();
    report.nonFiniteAfter = after.getNumNonFinite();
    return true;
}
