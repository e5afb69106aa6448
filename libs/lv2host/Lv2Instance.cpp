/*
 * Hosts one LV2 plug-in through lilv. Construction finds the plug-in, sorts its ports by kind,
 * gives them buffers, connects them and activates the instance; if that fails, error says why and
 * the instance stays null, so audio and state calls need a successful construction. process cuts
 * the audio into blocks, and each run sends the queued parameters as patch:Set messages and
 * gathers those the plug-in sends back. Control values live in one array whose addresses the
 * plug-in holds. State travels either as Turtle text through lilv or property by property through
 * the plug-in's own state interface.
 */
#include "Lv2Instance.h"
#include "Lv2WorldImpl.h"
#include "HostFeatures.h"
#include "UridMap.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/resize-port/resize-port.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // lilv needs a URI to name the state by when it writes it out as text.
    constexpr const char* stateUri = "urn:tarvelo-lv2-host:state";

    // Comfortably more than the patch messages a plug-in sends in one block.
    constexpr size_t atomCapacityBytes = 64 * 1024;

    /** An event sequence, 64-bit aligned as atoms must be. */
    struct AtomBuffer
    {
        // Rounds up to whole 64-bit words: 9 bytes become 2 words, so capacity then reports 16.
        explicit AtomBuffer (size_t capacityBytes)
            : words ((capacityBytes + sizeof (uint64_t) - 1) / sizeof (uint64_t))
        {
        }

        LV2_Atom_Sequence* sequence() { return reinterpret_cast<LV2_Atom_Sequence*> (words.data()); }
        uint8_t* bytes() { return reinterpret_cast<uint8_t*> (words.data()); }
        uint32_t capacity() const { return static_cast<uint32_t> (words.size() * sizeof (uint64_t)); }

        // Not resized after construction, because the plug-in keeps the address it was connected
        // to.
        std::vector<uint64_t> words;
    };

    // A port that is neither audio, control nor atom stays none and is connected to null.
    enum class PortKind
    {
        none,
        audioIn,
        audioOut,
        control,
        atomIn,
        atomOut
    };
}

struct Lv2Instance::Impl
{
    // The plug-in is told maxBlockSizeIn as it stands, while the buffers use it clamped to 1 to
    // 65536: 0 gives 1 and 100000 gives 65536. The nominal length of 0 makes HostFeatures leave
    // that option out.
    Impl (Lv2World& worldIn, const std::string& uri, double sampleRateIn, int maxBlockSizeIn, Lv2Instance::Sequences sequences)
        : world (worldIn.getImpl()),
          plugin (world.findPlugin (uri)),
          maxBlockSize (maxBlockSizeIn),
          bufferLength (std::clamp (maxBlockSizeIn, 1, largestBufferLength)),
          hostFeatures (urids, 1, maxBlockSize, 0, static_cast<int32_t> (atomCapacityBytes), static_cast<float> (sampleRateIn))
    {
        if (plugin == nullptr)
        {
            error = "no LV2 plug-in " + uri + " on the path";
            return;
        }

        // Makes every buffer before the first port is connected, so no address handed to the
        // plug-in changes afterwards.
        makePorts();
        instance = lilv_plugin_instantiate (plugin, sampleRateIn, hostFeatures.get());

        if (instance == nullptr)
        {
            error = "instantiating " + uri + " failed";
            return;
        }

        for (uint32_t index = 0; index < static_cast<uint32_t> (portKinds.size()); ++index)
        {
            const auto isSequence = portKinds[index] == PortKind::atomIn || portKinds[index] == PortKind::atomOut;

            // Atom ports are left unconnected unless the caller asked for connected; their buffers
            // exist either way.
            if (! isSequence || sequences == Lv2Instance::Sequences::connected)
                lilv_instance_connect_port (instance, index, portData (index));
        }

        lilv_instance_activate (instance);
    }

    // The instance is null if the lookup or the instantiation failed. Freeing it in this body
    // comes before the members are destroyed, so the buffers and options it points to outlive it.
    ~Impl()
    {
        if (instance == nullptr)
            return;

        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }

    // A copy would free the same instance twice, and its ports would still point into the first
    // object's buffers.
    Impl (const Impl&) = delete;
    Impl& operator= (const Impl&) = delete;

    // Reads the port list once and fills the tables that portData, the control calls and the state
    // callbacks look ports up in.
    void makePorts()
    {
        const auto numPorts = lilv_plugin_get_num_ports (plugin);
        std::vector<float> minima (numPorts), maxima (numPorts), defaults (numPorts);
        // lilv gives NaN for a range value the plug-in does not declare.
        lilv_plugin_get_port_ranges_float (plugin, minima.data(), maxima.data(), defaults.data());

        // One slot per port of whatever kind, so that the port index serves directly as the
        // position here and in the two tables below.
        controls.assign (numPorts, 0.0f);
        portKinds.assign (numPorts, PortKind::none);
        audioPortIndex.assign (numPorts, 0);

        for (uint32_t index = 0; index < numPorts; ++index)
        {
            const auto* port = lilv_plugin_get_port_by_index (plugin, index);
            const auto isInput = lilv_port_is_a (plugin, port, world.node (LV2_CORE__InputPort));
            // Symbols of all ports are kept, not just controls, so a lookup has to check the
            // port's kind as well.
            symbols[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = index;

            if (lilv_port_is_a (plugin, port, world.node (LV2_CORE__AudioPort)))
            {
                auto& list = isInput ? audioIn : audioOut;
                // The position within its own list: ports ordered in, in, out, out get 0, 1, 0, 1.
                audioPortIndex[index] = list.size();
                list.emplace_back (static_cast<size_t> (bufferLength), 0.0f);
                portKinds[index] = isInput ? PortKind::audioIn : PortKind::audioOut;
            }
            else if (lilv_port_is_a (plugin, port, world.node (LV2_CORE__ControlPort)))
            {
                // An input without a default, and any output, starts at 0.
                if (isInput && ! std::isnan (defaults[index]))
                    controls[index] = defaults[index];

                portKinds[index] = PortKind::control;
            }
            else if (lilv_port_is_a (plugin, port, world.node (LV2_ATOM__AtomPort)))
            {
                auto capacity = atomCapacityBytes;

                if (auto* size = lilv_port_get (plugin, port, world.node (LV2_RESIZE_PORT__minimumSize)))
                {
                    // The plug-in's minimum can only raise the capacity: 8192 leaves it at 65536,
                    // 100000 makes it 100000. A negative number counts as 0.
                    capacity = std::max (capacity, static_cast<size_t> (std::max (0, lilv_node_as_int (size))));
                    // lilv_port_get hands over the node, so it has to be freed here.
                    lilv_node_free (size);
                }

                (isInput ? atomIn : atomOut) = std::make_unique<AtomBuffer> (capacity);
                portKinds[index] = isInput ? PortKind::atomIn : PortKind::atomOut;
            }
        }
    }

    void* portData (uint32_t index)
    {
        switch (portKinds[index])
        {
        case PortKind::audioIn: return audioIn[audioPortIndex[index]].data();
        case PortKind::audioOut: return audioOut[audioPortIndex[index]].data();
        // The plug-in reads and writes this very float, so setControl and getControl need no
        // reconnecting.
        case PortKind::control: return &controls[index];
        case PortKind::atomIn: return atomIn->sequence();
        case PortKind::atomOut: return atomOut->sequence();
        case PortKind::none: break;
        }

        return nullptr;
    }

    /** Writes the queued patch messages into the input sequence, all at frame 0. */
    void writeInputEvents()
    {
        if (atomIn == nullptr)
            return;

        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &urids.mapData);
        // The forge starts at the front of the buffer on each run, overwriting the last block's
        // events.
        lv2_atom_forge_set_buffer (&forge, atomIn->bytes(), atomIn->capacity());

        LV2_Atom_Forge_Frame sequenceFrame;
        // Written even when nothing is queued, so the plug-in finds a valid empty sequence rather
        // than old events.
        lv2_atom_forge_sequence_head (&forge, &sequenceFrame, 0);

        // Sent in the order they were queued; two values for one property both go out, the later
        // one last.
        for (const auto& [property, value] : pendingParameters)
        {
            LV2_Atom_Forge_Frame objectFrame;
            lv2_atom_forge_frame_time (&forge, 0);
            lv2_atom_forge_object (&forge, &objectFrame, 0, urids.map (LV2_PATCH__Set));
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, urids.map (property.c_str()));
            lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
            lv2_atom_forge_float (&forge, value);
            // Closes this object, so that the next event is added to the sequence and not inside
            // it.
            lv2_atom_forge_pop (&forge, &objectFrame);
        }

        lv2_atom_forge_pop (&forge, &sequenceFrame);
        // Each change is sent once, in the first block after it was queued.
        pendingParameters.clear();
    }

    /** Keeps the values of the patch:Set messages the plug-in sent in its output sequence. */
    void readOutputEvents()
    {
        if (atomOut == nullptr)
            return;

        const auto setType = urids.map (LV2_PATCH__Set);
        const auto propertyKey = urids.map (LV2_PATCH__property);
        const auto valueKey = urids.map (LV2_PATCH__value);
        const auto uridType = urids.map (LV2_ATOM__URID);
        const auto floatType = urids.map (LV2_ATOM__Float);
        const auto objectType = urids.map (LV2_ATOM__Object);

        LV2_ATOM_SEQUENCE_FOREACH (atomOut->sequence(), event)
        {
            if (event->body.type != objectType)
                continue;

            const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);

            if (object->body.otype != setType)
                continue;

            // lv2_atom_object_get leaves a pointer as it was if its key is missing, so both start
            // as null; the final 0 ends its argument list.
            const LV2_Atom* property = nullptr;
            const LV2_Atom* value = nullptr;
            lv2_atom_object_get (object, propertyKey, &property, valueKey, &value, 0);

            // The types are checked before the casts. A message whose value is not a float, an
            // integer for example, is passed over.
            if (property != nullptr && property->type == uridType && value != nullptr && value->type == floatType)
                if (const auto* uri = urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body))
                    reported[uri] = reinterpret_cast<const LV2_Atom_Float*> (value)->body;
        }
    }

    // Runs one block. numSamples must not exceed bufferLength, and the input buffers must already
    // be filled.
    void run (uint32_t numSamples)
    {
        writeInputEvents();

        // The host hands each run an output sequence with its whole capacity free.
        if (atomOut != nullptr)
        {
            // An atom's size leaves out its own 8-byte header, so a 65536-byte buffer offers
            // 65528. This is set before every run, since the plug-in replaces it with the size of
            // what it wrote.
            atomOut->sequence()->atom.size = atomOut->capacity() - static_cast<uint32_t> (sizeof (LV2_Atom));
            atomOut->sequence()->atom.type = urids.map (LV2_ATOM__Chunk);
        }

        lilv_instance_run (instance, numSamples);
        // Has to come before the next run, which reuses the same sequence.
        readOutputEvents();
    }

    // Held by reference, so the world must outlive this object.
    Lv2World::Impl& world;
    const LilvPlugin* plugin;
    LilvInstance* instance = nullptr;
    std::string error;

    // A test may tell the plug-in a length no host could mean; the buffers stay a sane size,
    // and the audio is run in blocks of at most their length.
    static constexpr int32_t largestBufferLength = 1 << 16;
    int32_t maxBlockSize;
    int32_t bufferLength;
    // Must stay above hostFeatures: members are initialised in this order, and hostFeatures takes
    // its URIDs and the addresses of the map and unmap features from here.
    UridMap urids;
    HostFeatures hostFeatures;

    std::vector<PortKind> portKinds;
    std::vector<size_t> audioPortIndex;
    std::map<std::string, uint32_t> symbols;
    std::vector<float> controls;
    std::vector<std::vector<float>> audioIn, audioOut;
    std::unique_ptr<AtomBuffer> atomIn, atomOut;

    // A list rather than a map, so that repeated changes to one property keep their number and
    // order.
    std::vector<std::pair<std::string, float>> pendingParameters;
    // Keyed by property URI. Builds up over the runs, each new report replacing the last for its
    // property.
    std::map<std::string, float> reported;
};

Lv2Instance::Lv2Instance (Lv2World& world, const std::string& uri, double sampleRate, int maxBlockSize, Sequences sequences)
    : impl (std::make_unique<Impl> (world, uri, sampleRate, maxBlockSize, sequences))
{
}

// Defined here because destroying the unique_ptr needs the complete Impl.
Lv2Instance::~Lv2Instance() = default;

const std::string& Lv2Instance::error() const { return impl->error; }
int Lv2Instance::getNumAudioInputs() const { return static_cast<int> (impl->audioIn.size()); }
int Lv2Instance::getNumAudioOutputs() const { return static_cast<int> (impl->audioOut.size()); }
const std::map<std::string, float>& Lv2Instance::getReportedParameters() const { return impl->reported; }

void Lv2Instance::setParameter (const std::string& propertyUri, float value)
{
    // Nothing reaches the plug-in until process runs its next block.
    impl->pendingParameters.emplace_back (propertyUri, value);
}

bool Lv2Instance::setControl (const std::string& symbol, float value)
{
    const auto it = impl->symbols.find (symbol);

    if (it == impl->symbols.end() || impl->portKinds[it->second] != PortKind::control)
        return false;

    // Takes effect with the next run, without a message, as the port is connected to this float.
    impl->controls[it->second] = value;
    return true;
}

float Lv2Instance::getControl (const std::string& symbol) const
{
    const auto it = impl->symbols.find (symbol);

    // NaN marks a symbol that is unknown or not a control. It equals nothing, itself included, so
    // callers have to test with isnan.
    if (it == impl->symbols.end() || impl->portKinds[it->second] != PortKind::control)
        return std::numeric_limits<float>::quiet_NaN();

    return impl->controls[it->second];
}

// Works in place. audio needs at least as many channels as the plug-in has inputs, each at least
// as long as the first, whose length sets the total.
void Lv2Instance::process (std::vector<std::vector<float>>& audio)
{
    const auto total = audio.empty() ? size_t { 0 } : audio[0].size();
    const auto block = static_cast<size_t> (impl->bufferLength);

    // With a bufferLength of 65536, 100000 samples run as 65536 and then 34464.
    for (size_t start = 0; start < total; start += block)
    {
        const auto length = std::min (block, total - start);

        for (size_t c = 0; c < impl->audioIn.size(); ++c)
            std::copy_n (audio[c].begin() + static_cast<std::ptrdiff_t> (start), length, impl->audioIn[c].begin());

        impl->run (static_cast<uint32_t> (length));

        // Outputs beyond audio's channels are dropped; channels beyond the outputs keep what they
        // held.
        for (size_t c = 0; c < impl->audioOut.size() && c < audio.size(); ++c)
            std::copy_n (impl->audioOut[c].begin(), length, audio[c].begin() + static_cast<std::ptrdiff_t> (start));
    }
}

std::string Lv2Instance::saveState()
{
    // lilv calls this for the value of a control port. It captures nothing, as a C callback must
    // not, and gets Impl through userData.
    const auto getValue = [] (const char* symbol, void* userData, uint32_t* size, uint32_t* type) -> const void* {
        auto& self = *static_cast<Impl*> (userData);
        const auto it = self.symbols.find (symbol);

        if (it == self.symbols.end() || self.portKinds[it->second] != PortKind::control)
            return nullptr;

        *size = sizeof (float);
        *type = self.urids.map (LV2_ATOM__Float);
        // lilv reads through this pointer after the return, so it has to point at the lasting
        // member and not at a local copy.
        return &self.controls[it->second];
    };

    // The four null directories mean that no place is offered for files belonging to the state.
    auto* state = lilv_state_new_from_instance (impl->plugin, impl->instance, &impl->urids.mapData,
                                                nullptr, nullptr, nullptr, nullptr, getValue, impl.get(),
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, impl->hostFeatures.get());

    if (state == nullptr)
        return {};

    auto* text = lilv_state_to_string (impl->world.world, &impl->urids.mapData, &impl->urids.unmapData,
                                       state, stateUri, nullptr);
    // Copied before lilv's text is freed; a failed conversion gives an empty string, just as a
    // missing state does.
    std::string turtle = text != nullptr ? text : "";
    lilv_free (text);
    lilv_state_free (state);
    return turtle;
}

bool Lv2Instance::restoreState (const std::string& turtle)
{
    auto* state = lilv_state_new_from_string (impl->world.world, &impl->urids.mapData, turtle.c_str());

    // False means that the text could not be read as a state. True does not promise that each
    // value in it found a port.
    if (state == nullptr)
        return false;

    const auto setValue = [] (const char* symbol, void* userData, const void* value, uint32_t size, uint32_t type) {
        auto& self = *static_cast<Impl*> (userData);
        const auto it = self.symbols.find (symbol);

        // A value for an unknown symbol, another kind of port or another type is skipped and the
        // control keeps its value.
        if (it != self.symbols.end() && self.portKinds[it->second] == PortKind::control
            && size == sizeof (float) && type == self.urids.map (LV2_ATOM__Float))
            std::memcpy (&self.controls[it->second], value, sizeof (float));
    };

    lilv_state_restore (state, impl->instance, setValue, impl.get(), 0, impl->hostFeatures.get());
    lilv_state_free (state);
    return true;
}

namespace
{
    const LV2_State_Interface* stateInterface (LilvInstance* instance)
    {
        const auto* descriptor = lilv_instance_get_descriptor (instance);
        // A plug-in may have no extension_data at all, or return null for an interface it lacks;
        // both come out as null here.
        return descriptor->extension_data != nullptr
                 ? static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface))
                 : nullptr;
    }
}

// Calls the plug-in's save function directly and records what it stores, without lilv's Turtle in
// between.
std::map<std::string, std::string> Lv2Instance::getStoredProperties()
{
    std::map<std::string, std::string> stored;
    const auto* interface = stateInterface (impl->instance);

    if (interface == nullptr)
        return stored;

    // The callback cannot capture, so what it needs travels through the handle.
    struct Store
    {
        Impl* impl;
        std::map<std::string, std::string>* stored;
    } store { impl.get(), &stored };

    const auto storeFunction = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                   uint32_t, uint32_t) -> LV2_State_Status {
        auto& s = *static_cast<Store*> (handle);

        // The value is copied as raw bytes of the given size, embedded zeros included, because the
        // plug-in's pointer need not last beyond the call.
        if (const auto* uri = s.impl->urids.unmap (key))
            (*s.stored)[uri] = std::string (static_cast<const char*> (value), size);

        return LV2_STATE_SUCCESS;
    };

    interface->save (lilv_instance_get_handle (impl->instance), storeFunction, &store,
                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, impl->hostFeatures.get());
    return stored;
}

// Feeds the given properties to the plug-in's restore function and returns its status, or
// LV2_STATE_ERR_UNKNOWN if it has no state interface.
int Lv2Instance::restoreProperties (const std::map<std::string, std::string>& properties)
{
    const auto* interface = stateInterface (impl->instance);

    if (interface == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    struct Retrieve
    {
        Impl* impl;
        const std::map<std::string, std::string>* properties;
    } retrieve { impl.get(), &properties };

    const auto retrieveFunction = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                                      uint32_t* flags) -> const void* {
        auto& r = *static_cast<Retrieve*> (handle);
        const auto* uri = r.impl->urids.unmap (key);
        const auto it = uri != nullptr ? r.properties->find (uri) : r.properties->end();

        // A null return tells the plug-in that the property was not stored.
        if (it == r.properties->end())
            return nullptr;

        *size = it->second.size() + 1;
        *type = r.impl->urids.map (LV2_ATOM__String);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        // Every property is offered as an atom String, whose size counts the closing zero: "abc"
        // has size 4. The pointer stays valid during restore because the map belongs to the
        // caller.
        return it->second.c_str();
    };

    return interface->restore (lilv_instance_get_handle (impl->instance), retrieveFunction, &retrieve,
                               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, impl->hostFeatures.get());
}
