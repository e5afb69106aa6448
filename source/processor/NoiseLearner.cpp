/*
 * Turns finished noise captures into parameter edits. start arms the capture and a timer; each
 * tick calls collect, which does nothing until a capture can be taken, then merges it into the
 * profile and writes all nodes through setNodes. resetCurve writes through the same path, with the
 * defaults as levels.
 */
#include "processor/NoiseLearner.h"
#include "processor/ParameterIds.h"

namespace
{
    // Often enough that the curve follows the end of a capture without a visible pause.
    constexpr int collectIntervalMs = 50;
}

NoiseLearner::NoiseLearner (juce::AudioProcessorValueTreeState& parametersToSet, int maxNumBins)
    : parameters (parametersToSet), capture (maxNumBins)
{
}

NoiseLearner::~NoiseLearner()
{
    stopTimer();
}

bool NoiseLearner::start (double seconds, float newMarginDb)
{
    if (! capture.start (seconds))
        return false;

    // Set only once the capture has accepted the start, so a refused call leaves the running
    // capture's margin alone.
    marginDb = newMarginDb;
    lastCaptureSteady = true;
    startTimer (collectIntervalMs);
    return true;
}

void NoiseLearner::stop()
{
    capture.stop();
}

bool NoiseLearner::isLearning() const noexcept
{
    return capture.isRunning();
}

float NoiseLearner::getSecondsLeft() const noexcept
{
    return capture.getSecondsLeft();
}

bool NoiseLearner::collect()
{
    if (! capture.take (taken))
        return false;

    profile.add (taken);
    lastCaptureSteady = taken.levelSpreadDb <= NoiseCapture::steadySpreadDb;
    const auto levels = profile.nodeLevelsDb();

    setNodes ([&] (int node, const juce::NormalisableRange<float>& range) {
        // A node whose noise level is -70 dB with a 12 dB margin asks for -58 dB, then is held to
        // the parameter's range.
        return juce::jlimit (range.start, range.end, levels[static_cast<size_t> (node)] + marginDb);
    });

    return true;
}

void NoiseLearner::resetCurve()
{
    // Discarded first, so that a later tick cannot take an old capture and overwrite the defaults.
    capture.discard();
    profile.reset();
    lastCaptureSteady = true;

    setNodes ([this] (int node, const juce::NormalisableRange<float>& range) {
        auto* parameter = parameters.getParameter (ParameterIds::denoiseNode (node + 1));
        return range.convertFrom0to1 (parameter->getDefaultValue());
    });
}

void NoiseLearner::timerCallback()
{
    collect();

    if (! capture.isRunning())
        stopTimer();
}

void NoiseLearner::setNodes (const std::function<float (int, const juce::NormalisableRange<float>&)>& levelOf)
{
    for (int node = 0; node < ParameterIds::numDenoiseNodes; ++node)
    {
        // Nodes count from 0 here but from 1 in the parameter IDs.
        auto* parameter = parameters.getParameter (ParameterIds::denoiseNode (node + 1));
        const auto& range = parameter->getNormalisableRange();

        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (range.convertTo0to1 (levelOf (node, range)));
        parameter->endChangeGesture();
    }
}
