#pragma once

#include "Lv2World.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

/** One instance of an LV2 plug-in, connected and activated as a host runs it: every
    port has a buffer, parameters are set with patch:Set messages on the control input,
    and state goes through lilv's state functions. Like the plug-in's own run function,
    nothing here may be called from two threads at once.
*/
class Lv2Instance
{
public:

    /** Whether the host connects the plug-in's atom sequences; one that knows only audio and
        control ports (PipeWire's filter-chain) leaves them unconnected, and patch messages
        then never reach the plug-in. */
    enum class Sequences
    {
        connected,
        unconnected
    };

    /** Instantiates the plug-in with the given URI; on failure error() says why. */
    Lv2Instance (Lv2World& world, const std::string& uri, double sampleRate, int maxBlockSize,
                 Sequences sequences = Sequences::connected);
    ~Lv2Instance();

    Lv2Instance (const Lv2Instance&) = delete;
    Lv2Instance& operator= (const Lv2Instance&) = delete;

    /** Empty once the plug-in runs. */
    const std::string& error() const;

    int getNumAudioInputs() const;
    int getNumAudioOutputs() const;

    /** Queues a patch:Set of the plug-in's property to the value, sent with the next run. */
    void setParameter (const std::string& propertyUri, float value);

    /** Sets the input control port with the given symbol; returns false if there is none. */
    bool setControl (const std::string& symbol, float value);

    /** The value of the control port with the given symbol (NaN if there is none). */
    float getControl (const std::string& symbol) const;

    /** Runs the whole of audio through the plug-in in place, in blocks of at most the
        instance's largest block. audio holds one vector per audio input, all of one
        length; the plug-in must have as many audio outputs as inputs.
    */
    void process (std::vector<std::vector<float>>& audio);

    /** The last value the plug-in has reported for each property it sent in a patch:Set. */
    const std::map<std::string, float>& getReportedParameters() const;

    /** The plug-in's state and its input control values, as a host writes them into a
        session: Turtle text from lilv_state_new_from_instance and lilv_state_to_string.
    */
    std::string saveState();

    /** Reads a state saved by saveState and hands it to the plug-in with lilv_state_restore. */
    bool restoreState (const std::string& turtle);

    /** The plug-in's own state properties (URI to value bytes), as its state interface
        stores them.
    */
    std::map<std::string, std::string> getStoredProperties();

    /** Hands the plug-in's state interface these properties (URI to text) to restore, as
        lilv_state_restore hands it a saved state's: each an atom:String whose size counts
        the final zero. Returns what the plug-in answered (LV2_State_Status).
    */
    int restoreProperties (const std::map<std::string, std::string>& properties);

    struct Impl;

private:

    std::unique_ptr<Impl> impl;
};
