/*
 * Runs a mono signal through one of two outside noise suppressors, block by block, and returns a
 * result as long as the input. Both functions share a pattern: configure a fresh processor, feed
 * it consecutive 10 ms frames in order, and copy each result back to where its input came from.
 * Nothing is kept between calls, and delay a library adds stays in the output.
 */
#include "PeerDenoisers.h"

#include <speex/speex_preprocess.h>
#include <webrtc/modules/audio_processing/include/audio_processing.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace PeerDenoisers
{
    std::vector<double> speexPreprocess (const std::vector<double>& input, double sampleRate)
    {
        // 480 samples at 48 kHz.
        const auto frameSize = (int) (sampleRate / 100.0);
        auto* state = speex_preprocess_state_init (frameSize, (int) sampleRate);

        int on = 1, off = 0, suppressDb = -30;
        speex_preprocess_ctl (state, SPEEX_PREPROCESS_SET_DENOISE, &on);
        speex_preprocess_ctl (state, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppressDb);
        speex_preprocess_ctl (state, SPEEX_PREPROCESS_SET_AGC, &off);
        speex_preprocess_ctl (state, SPEEX_PREPROCESS_SET_VAD, &off);
        speex_preprocess_ctl (state, SPEEX_PREPROCESS_SET_DEREVERB, &off);

        // It takes 16-bit samples only.
        std::vector<double> output (input.size(), 0.0);
        std::vector<spx_int16_t> frame ((size_t) frameSize);

        // Only whole frames are run: 1000 samples at 48 kHz give two, and the last 40 samples of
        // the output stay zero.
        for (size_t start = 0; start + (size_t) frameSize <= input.size(); start += (size_t) frameSize)
        {
            // Clamped before the cast, because an input of 1.0 scales to 32768, one more than 16
            // bits hold.
            for (size_t i = 0; i < frame.size(); ++i)
                frame[i] = (spx_int16_t) std::clamp (std::lround (input[start + i] * 32768.0), -32768L, 32767L);

            // Overwrites the frame with its denoised samples, so the input must be written afresh
            // each time.
            speex_preprocess_run (state, frame.data());

            for (size_t i = 0; i < frame.size(); ++i)
                output[start + i] = frame[i] / 32768.0;
        }

        speex_preprocess_state_destroy (state);
        return output;
    }

    std::vector<double> webrtcNoiseSuppression (const std::vector<double>& input, double sampleRate)
    {
        std::unique_ptr<webrtc::AudioProcessing> processing (webrtc::AudioProcessing::Create());
        processing->high_pass_filter()->Enable (false);
        processing->gain_control()->Enable (false);
        processing->noise_suppression()->set_level (webrtc::NoiseSuppression::kLow);
        processing->noise_suppression()->Enable (true);

        const webrtc::StreamConfig config ((int) sampleRate, 1, false);
        const auto frameSize = config.num_frames();
        std::vector<double> output (input.size(), 0.0);
        std::vector<float> in (frameSize), out (frameSize);

        for (size_t start = 0; start + frameSize <= input.size(); start += frameSize)
        {
            for (size_t i = 0; i < frameSize; ++i)
                in[i] = (float) input[start + i];

            // ProcessStream takes one pointer per channel, hence the address of a single pointer
            // for mono.
            const float* source = in.data();
            float* destination = out.data();
            processing->ProcessStream (&source, config, config, &destination);

            for (size_t i = 0; i < frameSize; ++i)
                output[start + i] = out[i];
        }

        return output;
    }
}
