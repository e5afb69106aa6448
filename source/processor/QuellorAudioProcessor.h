#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

#include "dsp/NoiseGate.h"
#include "dsp/HumCanceller.h"
#include "dsp/SpectralDenoiser.h"
#include "processor/BypassCrossfade.h"
#include "processor/BypassDelay.h"
#include "processor/NoiseLearner.h"
#include "processor/ParameterIds.h"
#include "processor/SavedEditorSize.h"


/** The plug-in's processor: a spectral denoiser followed by a broadband gate
    (a feed-forward downward expander with linked stereo detection).

    The editor edits `parameters` and reads the rest through the read-only view
    below; everything else belongs to the audio thread and to the set-up calls.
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

    /** Bypassed audio is the input delayed by the reported latency, and both stages
        keep running on a copy of it, so that switching either way stays aligned and
        resumes with the gate's current gain; each switch is a short crossfade.
    */
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;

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

    //==============================================================================
    // What the editor shows. All of it may be read from any thread at any time, and
    // none of it can be changed through these: the denoiser and the meters belong to
    // the audio thread and to the host's set-up calls.

    /** The denoiser's published feed (its rate, frame, bins, spectrum and gains). */
    const SpectralDenoiser& getDenoiser() const noexcept { return denoiser; }

    /** The detector level of the last sample of the last block, in dB. */
    float getInputLevelDb() const noexcept { return gate.getInputLevelDb(); }
    float getInputMeterDb() const noexcept { return gate.getInputMeterDb(); }
    float getOutputMeterDb() const noexcept { return gate.getOutputMeterDb(); }

    /** The rate and the latency of the last prepare, 0 before the first. JUCE keeps its own
        copies in plain members that the host's set-up thread writes while an editor may be
        reading; these copies can be read from any thread.
    */
    double getPreparedSampleRate() const noexcept { return preparedSampleRate.load(); }
    int getPreparedLatencySamples() const noexcept { return preparedLatencySamples.load(); }

    //==============================================================================
    /** Learning the threshold curve from the noise the track plays (message thread). */
    NoiseLearner& getNoiseLearner() noexcept { return noiseLearner; }

    /** The editor's size, saved with the project when it differs from the editor's default. */
    SavedEditorSize& getSavedEditorSize() noexcept { return savedEditorSize; }

private:

    static constexpr double defaultSampleRate = 44100.0;
    double sampleRate = defaultSampleRate;

    std::atomic<float>* denoiseEnabledValue = nullptr;
    std::atomic<float>* thresholdValue = nullptr;
    std::atomic<float>* ratioValue = nullptr;
    std::atomic<float>* attackValue = nullptr;
    std::atomic<float>* releaseValue = nullptr;

    /** Run ahead of the gate, the hum canceller first. */
    HumCanceller humCanceller;
    SpectralDenoiser denoiser;
    NoiseGate gate;

    std::array<std::atomic<float>*, ParameterIds::numDenoiseNodes> nodeDbValues {};
    std::atomic<float>* denoiseRangeValue = nullptr;
    std::atomic<float>* denoiseModeValue = nullptr;
    std::atomic<float>* noiseTrackingValue = nullptr;
    std::atomic<float>* gateFloorValue = nullptr;
    std::atomic<float>* gateHoldValue = nullptr;
    std::atomic<float>* humRemovalValue = nullptr;

    NoiseLearner noiseLearner { parameters, SpectralDenoiser::maxCaptureBins };
    SavedEditorSize savedEditorSize;

    std::atomic<double> preparedSampleRate { 0.0 };
    std::atomic<int> preparedLatencySamples { 0 };

    BypassDelay bypassDelay;
    BypassCrossfade bypassCrossfade;
    juce::AudioBuffer<float> bypassScratch;

    void process (juce::AudioBuffer<float>& buffer, bool bypassed);
    void runDenoiser (juce::AudioBuffer<float>& buffer);
    void putInParameterOrder (juce::XmlElement& xml) const;
    void repairRestoredValues (juce::ValueTree& state) const;
    void saveNonFiniteValuesAsLowest (juce::ValueTree& state) const;
    void runGate (juce::AudioBuffer<float>& buffer);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellorAudioProcessor)
};
