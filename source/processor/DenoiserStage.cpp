#include "processor/QuellorAudioProcessor.h"

void QuellorAudioProcessor::runDenoiser (juce::AudioBuffer<float>& buffer)
{
    const auto enabled = denoiseEnabledValue->load() > 0.5f;

    std::array<float, ParameterIds::numDenoiseNodes> nodeDb;

    for (size_t k = 0; k < nodeDb.size(); ++k)
        nodeDb[k] = nodeDbValues[k]->load();

    const auto rangeDb = denoiseRangeValue->load();

    DenoiserOptions options;
    options.mode = denoiseModeValue->load() > 0.5f ? DenoiserMode::enhanced : DenoiserMode::classic;
    options.trackNoise = noiseTrackingValue->load() > 0.5f;
    options.curveMarginDb = NoiseLearner::defaultMarginDb;   // the curve a capture learns stands this far above the noise

    denoiser.process (buffer, enabled, nodeDb.data(), rangeDb, &noiseLearner.getCapture(), options);
}
