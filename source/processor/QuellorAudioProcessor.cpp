#include "processor/QuellorAudioProcessor.h"
#include "processor/ParameterIds.h"

QuellorAudioProcessor::QuellorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS", createParameterLayout())
{
    thresholdValue = parameters.getRawParameterValue (ParameterIds::threshold);
    ratioValue     = parameters.getRawParameterValue (ParameterIds::ratio);
    attackValue    = parameters.getRawParameterValue (ParameterIds::attack);
    releaseValue   = parameters.getRawParameterValue (ParameterIds::release);
}

QuellorAudioProcessor::~QuellorAudioProcessor() = default;

const juce::String QuellorAudioProcessor::getName() const    { return "Tarvelo"; }

void QuellorAudioProcessor::prepareToPlay (double newSampleRate, int)
{
    sampleRate = newSampleRate;

    detectorPower = 0.0f;
    gateGain = 1.0f;
    inputMeterState = -80.0f;
    outputMeterState = -80.0f;
}

void QuellorAudioProcessor::releaseResources() {}

void QuellorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    runGate (buffer);
}

double QuellorAudioProcessor::getTailLengthSeconds() const   { return 0.0; }
bool QuellorAudioProcessor::acceptsMidi() const              { return false; }
bool QuellorAudioProcessor::producesMidi() const             { return false; }

bool QuellorAudioProcessor::hasEditor() const                { return false; }

int QuellorAudioProcessor::getNumPrograms()                  { return 1; }
int QuellorAudioProcessor::getCurrentProgram()               { return 0; }
void QuellorAudioProcessor::setCurrentProgram (int)          {}
const juce::String QuellorAudioProcessor::getProgramName (int) { return {}; }
void QuellorAudioProcessor::changeProgramName (int, const juce::String&) {}

bool QuellorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    return input == output
        && (input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo());
}
