// Denoising quality: Tarvelo's two modes beside two peers on generated speech over six noises.
//
//   DenoiseQuality <clean speech, mono 48 kHz WAV, starting with a 1.5 s pause>
//
// tools/denoise-quality makes the speech and runs this. For each noise, every system gets the
// same noisy file; Tarvelo learns its curve from the first second (margin 12 dB, range 40 dB
// classic and 30 dB enhanced, gate off); each output is aligned to the clean speech by
// cross-correlation, and everything is measured after the lead-in.

#include "PeerDenoisers.h"
#include "QualityMetrics.h"

#include "LearnedCurve.h"
#include "processor/ParameterIds.h"
#include "support/Signals.h"
#include "processor/QuellorAudioProcessor.h"

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>

namespace
{
    using QualityMetrics::Signal;

    // readClean accepts this rate only, and the noise generators and measures are given the same
    // one.
    constexpr double sampleRate = 48000.0;
    // The lead-in is 72000 samples and the learning second 48000, so the curve is learned wholly
    // inside the opening pause, from noise without speech, and no learned sample is scored.
    constexpr double leadInSeconds = 1.5;
    constexpr double learnSeconds = 1.0;
    constexpr int blockSize = 512;
    // Largest delay the alignment looks for, in samples: 2400 at 48 kHz is 50 ms. A system with a
    // longer latency would be aligned wrongly and score badly.
    constexpr int maxLag = 2400;

    // CPU time of the calling thread, so waiting and work on other threads do not count. Just the
    // difference between two calls has a meaning.
    double threadSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    // Amplitude ratio, not power: 20 dB gives 10 and 10 dB gives about 3.16.
    double gainOf (double db) { return std::pow (10.0, db / 20.0); }

    // The start must lie below the signal's length, as the mean is taken over the samples that
    // remain.
    double rmsOf (const Signal& s, size_t from = 0)
    {
        double total = 0.0;

        for (auto t = from; t < s.size(); ++t)
            total += s[t] * s[t];

        return std::sqrt (total / (double) (s.size() - from));
    }

    // Works on its own copy. Levels are RMS relative to 1.0, so -46 dB means an RMS of about
    // 0.005. The signal must not be silent, because its RMS is the divisor.
    Signal scaledTo (Signal s, double rmsDb)
    {
        const auto factor = gainOf (rmsDb) / rmsOf (s);

        for (auto& x : s)
            x *= factor;

        return s;
    }

    //==============================================================================
    // The noises, each the length of the speech, with fixed seeds.
    Signal white (size_t length, unsigned seed)
    {
        // A fixed seed repeats the same noise on every run with the same standard library;
        // normal_distribution's algorithm may differ between libraries.
        std::mt19937 random (seed);
        std::normal_distribution<double> normal;
        Signal s (length);

        for (auto& x : s)
            x = normal (random);

        return s;
    }

    Signal pink (size_t length, unsigned seed)
    {
        auto s = white (length, seed);
        Signals::pinkenInPlace (s);
        return s;
    }

    Signal hum (size_t length)
    {
        // Mains at 50 Hz with odd-heavy harmonics to 1 kHz, as a ground loop gives.
        Signal s (length, 0.0);

        for (int harmonic = 1; harmonic <= 20; ++harmonic)
        {
            // Odd harmonics fall as 1 / n and even ones are 0.4 of that: 1.0, 0.2, 0.33, 0.1 for
            // the first four.
            const auto amplitude = (harmonic % 2 == 1 ? 1.0 : 0.4) / harmonic;

            // The phase offset of 0.7 per harmonic keeps the sines from all starting at zero
            // together.
            for (size_t t = 0; t < length; ++t)
                s[t] += amplitude * std::sin (2.0 * M_PI * 50.0 * harmonic * (double) t / sampleRate + 0.7 * harmonic);
        }

        return s;
    }

    Signal fan (size_t length, unsigned seed)
    {
        // Brown rumble, blade tones at 7 x 19 Hz and their harmonics slowly wavering (by 0.3 %,
        // three times in ten seconds), and a motor whine.
        auto rumble = white (length, seed);
        double state = 0.0;

        // A one-pole low-pass with its corner near 38 Hz (0.005 * 48000 / 2 pi) turns the white
        // noise into rumble.
        for (auto& x : rumble)
        {
            state = 0.995 * state + 0.1 * x;
            x = state;
        }

        // Fixes the rumble at RMS 1, so the tone amplitudes below (0.5, 0.25, 0.17, 0.125 and 0.08
        // for the whine) are relative to it. makeNoises sets the level of the whole.
        rumble = scaledTo (rumble, 0.0);
        Signal s (length, 0.0);

        for (size_t t = 0; t < length; ++t)
        {
            const auto time = (double) t / sampleRate;
            // The phase of a frequency of 133 (1 + 0.003 sin (2 pi 0.3 t)) Hz: its integral.
            const auto cycles = 133.0 * (time - 0.003 / (2.0 * M_PI * 0.3) * (std::cos (2.0 * M_PI * 0.3 * time) - 1.0));
            auto tones = 0.0;

            // The harmonics multiply one shared phase, so they waver together as the tones of a
            // single rotor do.
            for (int harmonic = 1; harmonic <= 4; ++harmonic)
                tones += (0.5 / harmonic) * std::sin (2.0 * M_PI * harmonic * cycles);

            s[t] = rumble[t] + tones + 0.08 * std::sin (2.0 * M_PI * 2870.0 * time);
        }

        return s;
    }

    // Adds b, times gain, to a copy of a. The result has a's length, and b must be at least as
    // long.
    Signal sum (Signal a, const Signal& b, double gain = 1.0)
    {
        for (size_t t = 0; t < a.size(); ++t)
            a[t] += gain * b[t];

        return a;
    }

    struct Noise
    {
        const char* name;
        Signal samples;
    };

    std::vector<Noise> makeNoises (size_t length)
    {
        std::vector<Noise> noises;
        // Each use of white or pink has its own seed, so no two of these noises share a random
        // sequence.
        noises.push_back ({ "white -46", scaledTo (white (length, 1), -46.0) });
        noises.push_back ({ "pink -46", scaledTo (pink (length, 2), -46.0) });
        // The two parts are scaled separately before mixing. Their powers add up to about -45.8
        // dB, close to the other -46 dB cases.
        noises.push_back ({ "hum + white -52", sum (scaledTo (hum (length), -47.0), scaledTo (white (length, 3), -52.0)) });
        noises.push_back ({ "white -36", scaledTo (white (length, 4), -36.0) });
        noises.push_back ({ "fan -46", scaledTo (fan (length, 5), -46.0) });

        auto stepped = scaledTo (white (length, 6), -46.0);

        // The step is applied after scaling, so the first half stays at -46 dB and the second sits
        // at -36 dB. The learned curve comes from the first second and knows nothing of the rise,
        // which is what noise tracking is tested on.
        for (auto t = length / 2; t < length; ++t)
            stepped[t] *= gainOf (10.0);

        noises.push_back ({ "white -46, +10 dB mid-file", stepped });
        return noises;
    }

    //==============================================================================
    struct Tarvelo
    {
        // Settings are written as positional lists, so the order of these fields matters: { true,
        // false, 30.0f, true } is enhanced, no tracking, range 30 dB, hum removal on. Swapping the
        // two leading flags would still compile and run the wrong mode.
        bool enhanced = false;
        bool tracking = false;
        float rangeDb = 40.0f;
        bool humRemoval = false;   // at 50 Hz
        // Not among parameters(): it goes straight to LearnedCurve::learn and shapes the curve
        // alone.
        float marginDb = 12.0f;

        /** What the processor learns and runs with, but for the curve. */
        juce::StringPairArray parameters() const
        {
            // Values are text in plain units, which prepare() parses back to floats. Learning and
            // running take the same set, so the curve is learned under the settings it is used
            // with.
            juce::StringPairArray values;
            // A ratio of 1 does not reduce anything, which is how the gate is kept off.
            values.set (ParameterIds::ratio, "1");
            values.set (ParameterIds::denoiseRange, juce::String (rangeDb));
            values.set (ParameterIds::denoiseMode, enhanced ? "1" : "0");
            values.set (ParameterIds::noiseTracking, tracking ? "1" : "0");
            values.set (ParameterIds::humRemoval, humRemoval ? "1" : "0");
            return values;
        }
    };

    void setPlain (QuellorAudioProcessor& processor, const char* id, float value)
    {
        // The host-facing setter takes 0 to 1, so the plain value is converted through the
        // parameter's own range. The id has to name an existing parameter.
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void prepare (QuellorAudioProcessor& processor, int numChannels, const Tarvelo& settings, const LearnedCurve::NodeLevels& curve)
    {
        const auto set = juce::AudioChannelSet::canonicalChannelSet (numChannels);
        // Layout, rate and parameters are all in place before prepareToPlay at the end, so the
        // processor is prepared with its final settings.
        processor.setBusesLayout ({ { set }, { set } });
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        const auto values = settings.parameters();

        for (const auto& id : values.getAllKeys())
            setPlain (processor, id.toRawUTF8(), values[id].getFloatValue());

        // Node ids count from 1 and the curve from 0: node 1 takes curve[0].
        for (int n = 1; n <= ParameterIds::numDenoiseNodes; ++n)
            setPlain (processor, ParameterIds::denoiseNode (n).toRawUTF8(), curve[(size_t) n - 1]);

        processor.prepareToPlay (sampleRate, blockSize);
    }

    LearnedCurve::NodeLevels learnFrom (const Signal& noisy, const Tarvelo& settings)
    {
        const auto length = (size_t) (learnSeconds * sampleRate);
        size_t position = 0;
        auto steady = true;

        const auto levels = LearnedCurve::learn ([&] (juce::AudioBuffer<float>& block) {
            // The source gives out the first 48000 samples and then returns 0 to mark the end.
            // With blocks of 512 that would be 93 full blocks, one of 384, then 0.
            const auto count = (int) std::min ((size_t) block.getNumSamples(), length - position);

            for (int i = 0; i < count; ++i)
                block.setSample (0, i, (float) noisy[position + (size_t) i]);

            position += (size_t) count;
            return count;
        },
                                                 1, sampleRate, settings.marginDb, steady, settings.parameters());

        return *levels;
    }

    Signal runTarvelo (const Signal& noisy, const Tarvelo& settings, double& cpuSeconds)
    {
        // A new processor for each run, so no filter or noise state carries over from the previous
        // noise. Learning and preparation finish before the clock starts and are not charged to
        // the CPU figure.
        QuellorAudioProcessor processor;
        prepare (processor, 1, settings, learnFrom (noisy, settings));

        Signal output (noisy.size());
        juce::AudioBuffer<float> block (1, blockSize);
        juce::MidiBuffer midi;
        const auto started = threadSeconds();

        for (size_t start = 0; start < noisy.size(); start += blockSize)
        {
            // The last block may be short: 288100 samples end with one of 356.
            const auto length = (int) std::min ((size_t) blockSize, noisy.size() - start);
            // Refers to block's memory without copying, so processBlock sees a buffer of exactly
            // this length and the result is read back from the same place.
            juce::AudioBuffer<float> given (block.getArrayOfWritePointers(), 1, length);

            for (int i = 0; i < length; ++i)
                given.setSample (0, i, (float) noisy[start + (size_t) i]);

            processor.processBlock (given, midi);

            for (int i = 0; i < length; ++i)
                output[start + (size_t) i] = given.getSample (0, i);
        }

        cpuSeconds = threadSeconds() - started;
        // Still delayed by the processor's latency; score() finds that delay and removes it.
        return output;
    }

    /** CPU seconds of each mode on the same stereo audio, measured in turns so that both see
        the same state of the machine. */
    std::pair<double, double> stereoModeSeconds (const Signal& noisy)
    {
        // Both modes run on the one curve learned with the classic settings, so the comparison is
        // between the modes and not between curves.
        const Tarvelo classicSettings { false, false, 40.0f }, enhancedSettings { true, false, 30.0f };
        const auto curve = learnFrom (noisy, classicSettings);
        QuellorAudioProcessor classic, enhanced;
        prepare (classic, 2, classicSettings, curve);
        prepare (enhanced, 2, enhancedSettings, curve);

        const auto length = std::min (noisy.size(), (size_t) (10.0 * sampleRate));
        juce::AudioBuffer<float> source (2, (int) length), block (2, blockSize);

        // The second channel is the same audio 4800 samples (0.1 s) ahead, wrapping at the end, so
        // the channels differ and the processor gets real stereo.
        for (int c = 0; c < 2; ++c)
            for (size_t t = 0; t < length; ++t)
                source.setSample (c, (int) t, (float) noisy[(t + (size_t) c * 4800) % noisy.size()]);

        juce::MidiBuffer midi;
        double seconds[2] = {};

        // Six rounds of up to 10 s. main repeats these two numbers to work out the speed, so they
        // have to change together.
        for (int round = 0; round < 6; ++round)
        {
            for (int which = 0; which < 2; ++which)
            {
                auto& processor = which == 0 ? classic : enhanced;
                const auto started = threadSeconds();

                // Whole blocks only: of 480000 samples, 937 blocks are played and the last 256
                // left out.
                for (int start = 0; start + blockSize <= (int) length; start += blockSize)
                {
                    // Copied afresh because processBlock overwrites its input. The copy is inside
                    // the timed span, equally for both modes.
                    for (int c = 0; c < 2; ++c)
                        block.copyFrom (c, 0, source, c, start, blockSize);

                    processor.processBlock (block, midi);
                }

                seconds[which] += threadSeconds() - started;
            }
        }

        return { seconds[0], seconds[1] };
    }

    //==============================================================================
    struct Scores
    {
        // score() fills these by position, so their order must match its return list. A realtime
        // of 0 means that nothing was timed and is printed as a dash.
        double snr, segmentalSnr, stoi, pauseDb, speechChangeDb, realtime;
        int latency;
    };

    Scores score (const Signal& clean, const Signal& output, double cpuSeconds)
    {
        const auto from = (size_t) (leadInSeconds * sampleRate);
        // The measures compare sample by sample, so the output's delay is found first and taken
        // out; the same lag is reported as the latency.
        const auto lag = QualityMetrics::delayOf (clean, output, maxLag, sampleRate);
        const auto y = QualityMetrics::aligned (output, lag, clean.size());

        return { QualityMetrics::snrDb (clean, y, from),
                 QualityMetrics::segmentalSnrDb (clean, y, from, sampleRate),
                 QualityMetrics::stoi (clean, y, from, sampleRate),
                 QualityMetrics::pauseLevelDb (clean, y, from, sampleRate),
                 QualityMetrics::speechLevelDb (clean, y, from, sampleRate) - QualityMetrics::speechLevelDb (clean, clean, from, sampleRate),
                 cpuSeconds > 0.0 ? (double) clean.size() / sampleRate / cpuSeconds : 0.0,
                 lag };
    }

    Signal readClean (const char* path)
    {
        // libsndfile expects a zeroed info structure when opening a file for reading.
        SF_INFO info {};
        auto* file = sf_open (path, SFM_READ, &info);

        // A file that cannot be opened gives an empty signal, as does one with the wrong rate or
        // channel count; main's length check turns these into one error.
        if (file == nullptr)
            return {};

        Signal s;

        if (info.channels == 1 && info.samplerate == (int) sampleRate)
        {
            s.resize ((size_t) info.frames);
            // Shrinks to the frames actually read, so a truncated file does not end in zeros that
            // would count as silence.
            s.resize ((size_t) sf_readf_double (file, s.data(), info.frames));
        }

        sf_close (file);
        return s;
    }
}

int main (int argc, char* argv[])
{
    // JUCE has to be initialised before the first processor exists and stay so until the last is
    // gone, hence its place at the top of main.
    const juce::ScopedJuceInitialiser_GUI juce;

    // With --cpu the quality tables are skipped and the stereo timing of the two modes still runs.
    const auto cpuOnly = argc == 3 && juce::String (argv[2]) == "--cpu";

    if (argc != 2 && ! cpuOnly)
    {
        std::fprintf (stderr, "usage: DenoiseQuality <clean speech, mono 48 kHz WAV> [--cpu]\n");
        return 2;
    }

    const auto from = (size_t) (leadInSeconds * sampleRate);

    // Speech at -28.4 dBFS after the lead-in, so that white noise at -46 dBFS reads 17.6 dB.
    auto clean = readClean (argv[1]);

    // Requires 4 * 72000 samples, or 6 s. This also keeps the start of the scored part inside the
    // file for rmsOf and the measures.
    if (clean.size() < 4 * from)
    {
        std::fprintf (stderr, "DenoiseQuality: %s is not a long enough mono 48 kHz file\n", argv[1]);
        return 2;
    }

    // The level is measured after the lead-in, since the pause would pull it down, but the factor
    // is applied to the whole file.
    const auto factor = gainOf (-28.4) / rmsOf (clean, from);

    for (auto& x : clean)
        x *= factor;

    // An empty string means that the measures passed; any other text names the failed check and
    // stops the run before results are printed.
    if (const auto* failure = QualityMetrics::selfCheck (clean, from, sampleRate); *failure != 0)
    {
        std::fprintf (stderr, "DenoiseQuality: measure check failed: %s\n", failure);
        return 1;
    }

    std::printf ("Measures checked: STOI and segmental SNR of the speech against itself 1 and 35 dB, SNR of a scaled copy 20 dB,\n"
                 "STOI blind to level, both falling as noise is added.\n\n");
    std::printf ("%.1f s of speech at 48 kHz, 1.5 s lead-in; SNR, segmental SNR (dB), STOI, floor in pauses (dBFS), speech level\n"
                 "change (dB), latency measured (samples), CPU (times real time, mono)\n\n",
                 (double) clean.size() / sampleRate);

    struct System
    {
        const char* name;
        std::function<Signal (const Signal&, double&)> run;
    };

    // Wraps a peer's function in the signature of System::run and adds the timing. The inner
    // lambda holds its own copy of the function, because it outlives this call.
    const auto timed = [] (auto function) {
        return [function] (const Signal& noisy, double& seconds) {
            const auto started = threadSeconds();
            auto output = function (noisy, sampleRate);
            seconds = threadSeconds() - started;
            return output;
        };
    };

    // The goals table further down picks rows by index: 0 is the input, 2 and 3 enhanced without
    // and with tracking, 4 SpeexDSP. Insert new systems at the end or adjust those indices.
    const std::vector<System> systems {
        { "input", [] (const Signal& noisy, double& seconds) { seconds = 0.0; return noisy; } },
        { "Tarvelo classic (learned +12, range 40)", [] (const Signal& n, double& s) { return runTarvelo (n, { false, false, 40.0f }, s); } },
        { "Tarvelo enhanced (learned +12, range 30, hum removal 50 Hz)", [] (const Signal& n, double& s) { return runTarvelo (n, { true, false, 30.0f, true }, s); } },
        { "Tarvelo enhanced, the same with tracking", [] (const Signal& n, double& s) { return runTarvelo (n, { true, true, 30.0f, true }, s); } },
        { "SpeexDSP preprocess -30 dB", timed (PeerDenoisers::speexPreprocess) },
        { "WebRTC noise suppression, low", timed (PeerDenoisers::webrtcNoiseSuppression) },
    };

    std::vector<std::vector<Scores>> table;
    // Made even with --cpu, as the stereo timing uses the first noise.
    const auto noises = makeNoises (clean.size());

    for (const auto& noise : noises)
    {
        if (cpuOnly)
            break;

        std::printf ("| %s | SNR | seg. SNR | STOI | pause floor | speech level | latency | CPU |\n|---|---|---|---|---|---|---|---|\n", noise.name);
        const auto noisy = sum (clean, noise.samples);
        table.emplace_back();

        for (const auto& system : systems)
        {
            double seconds = 0.0;
            const auto output = system.run (noisy, seconds);
            const auto s = score (clean, output, seconds);
            table.back().push_back (s);
            // The temporary juce::String lives until the end of this full expression, so its raw
            // pointer stays valid for printf.
            std::printf ("| %s | %.2f | %.2f | %.3f | %.1f | %+.2f | %d | %s |\n", system.name, s.snr, s.segmentalSnr, s.stoi,
                         s.pauseDb, s.speechChangeDb, s.latency, s.realtime > 0.0 ? juce::String (s.realtime, 0).toRawUTF8() : "-");
        }

        std::printf ("\n");
        // Shows each finished table at once, even when the output goes to a pipe or file.
        std::fflush (stdout);
    }

    const auto [classicSeconds, enhancedSeconds] = stereoModeSeconds (sum (clean, noises.front().samples));

    std::printf ("Goals (enhanced, tracking off | on):\n| noise | SNR - SpeexDSP's (>= 0) | STOI - input's (>= -0.002) |\n|---|---|---|\n");

    // The table is empty with --cpu, so just the heading of the goals is printed then.
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        // Each pair reads tracking off / on. An enhanced SNR of 12.5 against SpeexDSP's 11.0 would
        // show as +1.50 and meet the goal.
        std::printf ("| %s | %+.2f / %+.2f | %+.3f / %+.3f |\n", noises[i].name, row[2].snr - row[4].snr, row[3].snr - row[4].snr,
                     row[2].stoi - row[0].stoi, row[3].stoi - row[0].stoi);
    }

    // A ratio above 1 means that enhanced costs more. The speeds divide 60 s of audio by CPU
    // seconds: 0.5 s would print as 120.
    std::printf ("\nCPU, stereo 48 kHz, blocks of %d, side by side: enhanced %.2f x classic (%.0f and %.0f x real time)\n",
                 blockSize, enhancedSeconds / classicSeconds, 6.0 * 10.0 / enhancedSeconds * 1.0, 6.0 * 10.0 / classicSeconds);
    return 0;
}
