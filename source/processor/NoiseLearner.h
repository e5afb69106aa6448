#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "dsp/NoiseCapture.h"
#include "dsp/NoiseProfile.h"

/** Learns the denoiser's threshold curve from the noise the track plays: captures every bin's
    mean power for a while (without touching the audio), adds it to what was learned before,
    and sets each node to the noise's level there plus a margin, as a user's edit that the host
    records for undo and automation.

    Threads: everything here belongs to the message thread except `getCapture`, which the audio
    thread hands to the denoiser (see NoiseCapture for its contract).
*/
class NoiseLearner : private juce::Timer
{
public:
    static constexpr double defaultSeconds = 3.0;
    static constexpr float defaultMarginDb = 12.0f;

    /** @param maxNumBins  the most bins any frame of the denoiser can have */
    NoiseLearner (juce::AudioProcessorValueTreeState& parameters, int maxNumBins);
    ~NoiseLearner() override;

    /** Starts capturing for the given time (0 or less: until `stop`); when it ends, the curve
        is set with the given margin above the noise. Returns false while a capture runs.
    */
    bool start (double seconds = defaultSeconds, float marginDb = defaultMarginDb);

    /** Ends the running capture early, at once when no audio flows; what it captured still counts. */
    void stop();

    bool isLearning() const noexcept;

    /** Seconds left of a timed capture (negative while one runs until stopped). */
    float getSecondsLeft() const noexcept;

    /** Takes in a capture that has ended and sets the curve from it; returns whether it did.
        A timer calls this while learning; a caller without a message loop calls it itself
        once the audio that was to be learned has been processed.
    */
    bool collect();

    /** False when the last capture taken in varied much more than steady noise does (speech or
        music in it, say); its curve was set all the same. True before any capture, and again
        once a new one starts or the curve is reset. */
    bool wasLastCaptureSteady() const noexcept { return lastCaptureSteady; }

    /** Every node back to its default, and what was learned forgotten, a capture that runs or
        waits to be taken included. */
    void resetCurve();

    /** For the audio thread only: the capture the denoiser adds its frames to. */
    NoiseCapture& getCapture() noexcept { return capture; }

private:
    juce::AudioProcessorValueTreeState& parameters;
    NoiseCapture capture;
    NoiseProfile profile;
    NoiseCapture::Spectrum taken;
    float marginDb = defaultMarginDb;
    bool lastCaptureSteady = true;

    void timerCallback() override;
    void setNodes (const std::function<float (int node, const juce::NormalisableRange<float>&)>& levelOf);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NoiseLearner)
};
