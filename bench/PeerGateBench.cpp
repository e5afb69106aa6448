#include "HostFeatures.h"
#include "UridMap.h"

#include <benchmark/benchmark.h>

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/resize-port/resize-port.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// Cost of LSP Gate, a free gate plug-in, hosted through lilv on the same input and
// blocks as ProcessorBench, so one run of tools/bench sets Tarvelo's gate beside it.
// The program links no plug-in code and no JUCE: it builds in seconds and measures
// only the peer and the few stores a host makes around each block.
//   per_sample       CPU time per sample of one channel
//   realtime_factor  seconds of audio processed (all channels at once) per
//                    second of CPU, printed as a rate
namespace
{
    constexpr double minTimeSeconds = 0.1;
    constexpr int sourceBlocks = 8;
    constexpr float noiseAmplitude = 0.1f;

    // Comfortably more than the few messages a plug-in posts to its editor per block.
    constexpr size_t atomCapacityBytes = 32 * 1024;

    const char* gateUri (int numChannels)
    {
        return numChannels == 1 ? "http://lsp-plug.in/plugins/lv2/gate_mono"
                                : "http://lsp-plug.in/plugins/lv2/gate_stereo";
    }

    // The 48-bit generator and seed of juce::Random (1), drawn in BenchSupport::noise's
    // order (channel by channel), so the peer gets the very samples the processor
    // benchmarks get without this program linking JUCE.
    std::vector<std::vector<float>> noise (int numChannels, int numSamples, float amplitude)
    {
        uint64_t seed = 1;
        const auto nextFloat = [&seed] {
            seed = (seed * 0x5deece66dULL + 11) & 0xffffffffffffULL;
            const auto bits = (uint32_t) (seed >> 16);
            return std::min ((float) bits / 4294967296.0f, 1.0f - 1.1920929e-7f);
        };

        std::vector<std::vector<float>> source ((size_t) numChannels, std::vector<float> ((size_t) numSamples));

        for (auto& channel : source)
            for (auto& sample : channel)
                sample = amplitude * (2.0f * nextFloat() - 1.0f);

        return source;
    }

    // The same figures as BenchSupport::addAudioCounters, which this program cannot
    // include without JUCE; tools/bench-summary.py divides one by the other.
    void addAudioCounters (benchmark::State& state, int samplesPerChannel, int numChannels, double sampleRate)
    {
        using Counter = benchmark::Counter;
        const auto channelSamples = static_cast<double> (samplesPerChannel) * numChannels;

        state.counters["per_sample"] = Counter (channelSamples, Counter::kIsIterationInvariantRate | Counter::kInvert);
        state.counters["realtime_factor"] = Counter (static_cast<double> (samplesPerChannel) / sampleRate,
                                                     Counter::kIsIterationInvariantRate);
    }

    // Google Benchmark calls each benchmark several times while it sizes the run,
    // so the installed bundles are read once for all of them; the world is freed
    // when the program ends.
    struct World
    {
        World()
        {
            lilv_world_load_all (world);
        }

        ~World()
        {
            for (auto* node : { audioPort, controlPort, atomPort, inputPort, outputPort,
                                connectionOptional, minimumSize })
                lilv_node_free (node);

            lilv_world_free (world);
        }

        static World& get()
        {
            static World instance;
            return instance;
        }

        LilvWorld* world = lilv_world_new();
        LilvNode* audioPort = lilv_new_uri (world, LV2_CORE__AudioPort);
        LilvNode* controlPort = lilv_new_uri (world, LV2_CORE__ControlPort);
        LilvNode* atomPort = lilv_new_uri (world, LV2_ATOM__AtomPort);
        LilvNode* inputPort = lilv_new_uri (world, LV2_CORE__InputPort);
        LilvNode* outputPort = lilv_new_uri (world, LV2_CORE__OutputPort);
        LilvNode* connectionOptional = lilv_new_uri (world, LV2_CORE__connectionOptional);
        LilvNode* minimumSize = lilv_new_uri (world, LV2_RESIZE_PORT__minimumSize);
    };

    // An empty event sequence, 64-bit aligned as atoms must be.
    struct AtomBuffer
    {
        explicit AtomBuffer (size_t capacityBytes)
            : words ((capacityBytes + sizeof (uint64_t) - 1) / sizeof (uint64_t))
        {
        }

        LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (words.data()); }
        uint32_t capacity() const { return (uint32_t) (words.size() * sizeof (uint64_t)); }

        std::vector<uint64_t> words;
        bool isOutput = false;
    };

    // One instance of the peer, connected and activated, as a host runs it: every
    // port has a buffer, since a plug-in may write through any pointer it is given.
    class PeerGate
    {
    public:
        PeerGate (int numChannelsIn, int blockSizeIn, double sampleRateIn)
            : numChannels (numChannelsIn), blockSize (blockSizeIn), sampleRate ((float) sampleRateIn)
        {
        }

        ~PeerGate()
        {
            if (instance == nullptr)
                return;

            if (active)
                lilv_instance_deactivate (instance);

            lilv_instance_free (instance);
        }

        PeerGate (const PeerGate&) = delete;
        PeerGate& operator= (const PeerGate&) = delete;

        // Empty on success, else why the peer cannot be run.
        std::string open()
        {
            auto& w = World::get();
            const auto uri = gateUri (numChannels);

            auto* uriNode = lilv_new_uri (w.world, uri);
            plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (w.world), uriNode);
            lilv_node_free (uriNode);

            if (plugin == nullptr)
                return std::string (uri) + " is not installed (tools/bench installs lsp-plugins-lv2)";

            chunkType = urids.map (LV2_ATOM__Chunk);
            sequenceType = urids.map (LV2_ATOM__Sequence);

            if (auto missing = missingFeature(); ! missing.empty())
                return "the peer requires " + missing + ", which this host does not provide";

            if (auto error = makePortBuffers (w); ! error.empty())
                return error;

            instance = lilv_plugin_instantiate (plugin, sampleRate, hostFeatures.get());

            if (instance == nullptr)
                return std::string ("instantiating ") + uri + " failed";

            connectPorts();
            lilv_instance_activate (instance);
            active = true;
            return {};
        }

        // Copies one block of the source in, as a host hands over fresh input, and runs it.
        void process (const std::vector<std::vector<float>>& source, int offset)
        {
            for (size_t c = 0; c < audioIn.size(); ++c)
                std::memcpy (audioIn[c].data(), source[c].data() + offset, (size_t) blockSize * sizeof (float));

            // The host hands each run an output sequence with its whole capacity free.
            for (auto& atom : atoms)
            {
                if (atom.isOutput)
                {
                    atom.sequence()->atom.size = atom.capacity() - (uint32_t) sizeof (LV2_Atom);
                    atom.sequence()->atom.type = chunkType;
                }
            }

            lilv_instance_run (instance, (uint32_t) blockSize);
        }

    private:
        // Running a plug-in without a feature it requires is undefined, so a newer
        // peer that asks for more is refused rather than measured.
        std::string missingFeature() const
        {
            auto* required = lilv_plugin_get_required_features (plugin);
            std::string missing;

            LILV_FOREACH (nodes, i, required)
            {
                const std::string uri = lilv_node_as_uri (lilv_nodes_get (required, i));
                if (! hostFeatures.provides (uri.c_str()) && missing.empty())
                    missing = uri;
            }

            lilv_nodes_free (required);
            return missing;
        }

        std::string makePortBuffers (const World& w)
        {
            const auto numPorts = lilv_plugin_get_num_ports (plugin);
            std::vector<float> minimum (numPorts), maximum (numPorts), defaults (numPorts);
            lilv_plugin_get_port_ranges_float (plugin, minimum.data(), maximum.data(), defaults.data());

            controls.assign (numPorts, 0.0f);
            portKinds.assign (numPorts, PortKind::none);

            for (uint32_t index = 0; index < numPorts; ++index)
            {
                const auto* port = lilv_plugin_get_port_by_index (plugin, index);
                const auto isInput = lilv_port_is_a (plugin, port, w.inputPort);

                if (lilv_port_is_a (plugin, port, w.audioPort))
                {
                    auto& list = isInput ? audioIn : audioOut;
                    list.emplace_back ((size_t) blockSize, 0.0f);
                    portKinds[index] = isInput ? PortKind::audioIn : PortKind::audioOut;
                }
                else if (lilv_port_is_a (plugin, port, w.controlPort))
                {
                    // Meters and the latency report write here too; an input without a
                    // default takes its lowest value, or 0 when it has none either.
                    if (isInput)
                        controls[index] = ! std::isnan (defaults[index]) ? defaults[index]
                                        : ! std::isnan (minimum[index])  ? minimum[index]
                                                                         : 0.0f;
                    portKinds[index] = PortKind::control;
                }
                else if (lilv_port_is_a (plugin, port, w.atomPort))
                {
                    auto capacity = atomCapacityBytes;

                    if (auto* size = lilv_port_get (plugin, port, w.minimumSize))
                    {
                        capacity = std::max (capacity, (size_t) std::max (0, lilv_node_as_int (size)));
                        lilv_node_free (size);
                    }

                    atoms.emplace_back (capacity);
                    auto& atom = atoms.back();
                    atom.isOutput = ! isInput;
                    atom.sequence()->atom.size = (uint32_t) sizeof (LV2_Atom_Sequence_Body);
                    atom.sequence()->atom.type = sequenceType;
                    atom.sequence()->body.unit = 0;
                    atom.sequence()->body.pad = 0;
                    portKinds[index] = PortKind::atom;
                }
                else if (! lilv_port_has_property (plugin, port, w.connectionOptional))
                {
                    return "port " + std::to_string (index) + " is of a kind this host cannot feed";
                }
            }

            if ((int) audioIn.size() != numChannels || (int) audioOut.size() != numChannels)
                return std::string (gateUri (numChannels)) + " does not have "
                     + std::to_string (numChannels) + " audio inputs and outputs";

            return {};
        }

        // Ports are numbered in the plug-in's order, and audio and atom ports take
        // their buffers in the order they were made for them.
        void connectPorts()
        {
            size_t nextIn = 0, nextOut = 0, nextAtom = 0;

            for (uint32_t index = 0; index < (uint32_t) portKinds.size(); ++index)
            {
                void* data = nullptr;

                switch (portKinds[index])
                {
                case PortKind::audioIn: data = audioIn[nextIn++].data(); break;
                case PortKind::audioOut: data = audioOut[nextOut++].data(); break;
                case PortKind::control: data = &controls[index]; break;
                case PortKind::atom: data = atoms[nextAtom++].sequence(); break;
                case PortKind::none: break;
                }

                lilv_instance_connect_port (instance, index, data);
            }
        }

        enum class PortKind
        {
            none,
            audioIn,
            audioOut,
            control,
            atom
        };

        int numChannels;
        int32_t blockSize;
        float sampleRate;

        UridMap urids;
        // Every block is blockSize long, so it is the shortest, the longest and the usual one.
        HostFeatures hostFeatures { urids, blockSize, blockSize, blockSize, (int32_t) atomCapacityBytes, sampleRate };
        LV2_URID chunkType = 0, sequenceType = 0;

        const LilvPlugin* plugin = nullptr;
        LilvInstance* instance = nullptr;
        bool active = false;

        std::vector<PortKind> portKinds;
        std::vector<std::vector<float>> audioIn, audioOut;
        std::vector<float> controls;
        std::deque<AtomBuffer> atoms;
    };

    // Arguments: sample rate, channels, block size, as processBlocks and denoiseBlocks
    // take them; the peer runs at its defaults, as Tarvelo's processor does.
    void peerGateBlocks (benchmark::State& state)
    {
        const auto sampleRate = (double) state.range (0);
        const auto numChannels = (int) state.range (1);
        const auto blockSize = (int) state.range (2);

        PeerGate gate (numChannels, blockSize, sampleRate);

        if (const auto error = gate.open(); ! error.empty())
        {
            state.SkipWithError (error.c_str());
            return;
        }

        const auto source = noise (numChannels, blockSize * sourceBlocks, noiseAmplitude);
        int next = 0;

        for (auto _ : state)
        {
            gate.process (source, next * blockSize);
            benchmark::ClobberMemory();
            next = (next + 1) % sourceBlocks;
        }

        addAudioCounters (state, blockSize, numChannels, sampleRate);
    }
}

BENCHMARK (peerGateBlocks)
    ->ArgNames ({ "rate", "channels", "block" })
    ->Args ({ 48000, 2, 256 })
    ->Args ({ 48000, 1, 256 })
    ->MinTime (minTimeSeconds);

BENCHMARK_MAIN();
