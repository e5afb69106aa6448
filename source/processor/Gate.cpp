/*
 * Loads the six gate parameters afresh on every call, so a changed value takes effect with the
 * next buffer passed to the gate.
 */
#include "processor/QuellorAudioProcessor.h"

void QuellorAudioProcessor::runGate (juce::AudioBuffer<float>& buffer)
{
    NoiseGate::Settings settings;
    settings.thresholdDb = thresholdValue->load();
    settings.ratio = ratioValue->load();
    settings.attackMs = attackValue->load();
    settings.releaseMs = releaseValue->load();
    settings.floorDb = gateFloorValue->load();
    settings.holdMs = gateHoldValue->load();

    gate.process (buffer, settings);
}
