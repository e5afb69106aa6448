/*
 * Runs each audio block through the denoiser and then the gate, and keeps a delayed copy of the
 * input at hand so that bypass can switch without a jump in time. The constructor looks up the raw
 * parameter values, prepareToPlay sizes every stage for the rate and channel count, and both block
 * callbacks end in process. There a block takes one of two paths: straight through the stages in
 * place, or in chunks through the scratch buffer while bypass is on or fading. The scratch buffer
 * has no channels until prepareToPlay has run, and the second path then leaves the block as it
 * came.
 */
#include "processor/QuellorAudioProcessor.h"
#include "processor/ParameterIds.h"

QuellorAudioProcessor::QuellorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    // The lookup goes by id text, so it is done once here and the audio thread only loads through
    // the pointers. JUCE returns null for an id it does not know, so each id used here has to be
    // in the layout that createParameterLayout makes.
    denoiseEnabledValue = parameters.getRawParameterValue (ParameterIds::denoiseEnabled);
    thresholdValue = parameters.getRawParameterValue (ParameterIds::threshold);
    ratioValue = parameters.getRawParameterValue (ParameterIds::ratio);
    attackValue = parameters.getRawParameterValue (ParameterIds::attack);
    releaseValue = parameters.getRawParameterValue (ParameterIds::release);

    // Nodes count from 1 in their ids and from 0 in the array: node 1 is held in slot 0.
    for (int n = 1; n <= ParameterIds::numDenoiseNodes; ++n)
        nodeDbValues[static_cast<size_t> (n - 1)] = parameters.getRawParameterValue (ParameterIds::denoiseNode (n));

    denoiseRangeValue = parameters.getRawParameterValue (ParameterIds::denoiseRange);
    denoiseModeValue = parameters.getRawParameterValue (ParameterIds::denoiseMode);
    noiseTrackingValue = parameters.getRawParameterValue (ParameterIds::noiseTracking);
    humRemovalValue = parameters.getRawParameterValue (ParameterIds::humRemoval);
    gateFloorValue = parameters.getRawParameterValue (ParameterIds::gateFloor);
    gateHoldValue = parameters.getRawParameterValue (ParameterIds::gateHold);
}

QuellorAudioProcessor::~QuellorAudioProcessor() = default;

const juce::String QuellorAudioProcessor::getName() const { return "Tarvelo"; }

void QuellorAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    // A host that hands over no usable rate (not a number, zero, negative) gets the rate the
    // processor starts with: every time constant then stays a decay, never a growth.
    sampleRate = std::isfinite (newSampleRate) && newSampleRate > 0.0 ? newSampleRate : defaultSampleRate;

    noiseLearner.getCapture().interrupt();
    humCanceller.prepare (sampleRate, getTotalNumInputChannels());
    denoiser.prepare (sampleRate, getTotalNumInputChannels());
    // The FFT size is read after the denoiser is prepared, and the latency is set before the lines
    // below read it back: the bypass delay must be as long as the latency the host is told.
    setLatencySamples (denoiser.fftSize.load());

    preparedSampleRate.store (sampleRate);
    preparedLatencySamples.store (getLatencySamples());

    bypassDelay.prepare (getTotalNumInputChannels(), getLatencySamples());
    bypassCrossfade.prepare (sampleRate);
    // At least one sample long, because process advances by this length and a length of 0 would
    // keep its loop from ever ending.
    bypassScratch.setSize (getTotalNumInputChannels(), juce::jmax (1, maximumExpectedSamplesPerBlock));

    gate.prepare (sampleRate);
}

void QuellorAudioProcessor::releaseResources() {}

void QuellorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void QuellorAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, true);
}

void QuellorAudioProcessor::process (juce::AudioBuffer<float>& buffer, bool bypassed)
{
    juce::ScopedNoDenormals noDenormals;

    if (! bypassed && bypassCrossfade.isProcessed())
    {
        // The delay line has to take the input before the two stages overwrite the block in place.
        bypassDelay.listen (buffer);
        runDenoiser (buffer);
        runGate (buffer);
        return;
    }

    // Bypassed or switching: both stages keep running on a copy in the scratch buffer,
    // so that their state is current when the switch comes, and the block becomes the
    // input delayed by the latency, crossfaded with that copy while the switch lasts.
    const auto numChannels = juce::jmin (buffer.getNumChannels(), bypassScratch.getNumChannels());
    const auto chunkLength = bypassScratch.getNumSamples();

    // This also covers a scratch buffer that was never sized: its length of 0 would not move the
    // loop on.
    if (numChannels == 0)
        return;

    // A block longer than the host announced is cut to fit: 1200 samples with a scratch length of
    // 512 run as 512, 512 and 176.
    for (int start = 0; start < buffer.getNumSamples(); start += chunkLength)
    {
        const auto length = juce::jmin (chunkLength, buffer.getNumSamples() - start);
        juce::AudioBuffer<float> processed (bypassScratch.getArrayOfWritePointers(), numChannels, length);
        juce::AudioBuffer<float> output (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        // The copy comes first, since the delay then replaces the input in the host's block.
        for (int c = 0; c < numChannels; ++c)
            processed.copyFrom (c, 0, output, c, 0, length);

        bypassDelay.delay (output);
        runDenoiser (processed);
        runGate (processed);
        bypassCrossfade.mix (processed, output, bypassed);
    }
}

double QuellorAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool QuellorAudioProcessor::acceptsMidi() const { return false; }
bool QuellorAudioProcessor::producesMidi() const { return false; }

bool QuellorAudioProcessor::hasEditor() const { return true; }

int QuellorAudioProcessor::getNumPrograms() { return 1; }
int QuellorAudioProcessor::getCurrentProgram() { return 0; }
void QuellorAudioProcessor::setCurrentProgram (int) {}
const juce::String QuellorAudioProcessor::getProgramName (int) { return {}; }
void QuellorAudioProcessor::changeProgramName (int, const juce::String&) {}

bool QuellorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    // Equal layouts let a block be processed in place, channel for channel. A disabled main bus is
    // neither mono nor stereo and is refused too.
    return input == output
        && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}
