#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>


/** The plug-in's processor: a spectral denoiser followed by a broadband gate
    (a feed-forward downward expander with linked stereo detection).

    The editor reads `parameters`, the three meters and the denoiser's feed;
    everything else belongs to the audio thread and to the set-up calls.
*/
class QuellorAudioProcessor final : public juce::AudioProcessor
{
public:
    QuellorAudioProcessor();
    ~QuellorAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState parameters;

private:
    double sampleRate = 44100.0;
    float detectorPower = 0.0f;
    float gateGain = 1.0f;

public:
    /** Published once per block for the editor, in dB. */
    std::atomic<float> inputLevelDb { -80.0f };

private:
    float inputMeterState = -80.0f;

public:
    std::atomic<float> inputMeterDb { -80.0f };

private:
    float outputMeterState = -80.0f;

public:
    std::atomic<float> outputMeterDb { -80.0f };

private:
    std::atomic<float>* thresholdValue = nullptr;
    std::atomic<float>* ratioValue = nullptr;
    std::atomic<float>* attackValue = nullptr;
    std::atomic<float>* releaseValue = nullptr;

    void runGate (juce::AudioBuffer<float>& buffer);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellorAudioProcessor)
};
