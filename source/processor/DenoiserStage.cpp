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

    // The hum goes with the denoiser's switch, and before the denoiser sees (or learns) the audio.
    const auto humChoice = juce::roundToInt (humRemovalValue->load());
    humCanceller.process (buffer, enabled && humChoice == 1 ? 50.0f : enabled && humChoice == 2 ? 60.0f
                                                                                                : 0.0f);

    denoiser.process (buffer, enabled, nodeDb.data(), rangeDb, &noiseLearner.getCapture(), options);
}
