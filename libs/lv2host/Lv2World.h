#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

/** The LV2 plug-ins on one search path, read through lilv as a host reads them. The
    interface holds no lilv types, so that code built against JUCE, which carries lilv
    headers of its own, can use it.
*/
class Lv2World
{
public:
    /** Reads every bundle on lv2Path (folders separated by ':'), and nothing else. */
    explicit Lv2World (const std::string& lv2Path);
    ~Lv2World();

    Lv2World (const Lv2World&) = delete;
    Lv2World& operator= (const Lv2World&) = delete;

    struct Port
    {
        unsigned index = 0;
        std::string symbol, name, designation, group;
        bool isInput = false, isAudio = false, isControl = false, isAtom = false;
        std::vector<std::string> properties;
        float minimum = 0.0f, maximum = 0.0f, defaultValue = 0.0f;   // NaN where the port gives none
    };

    /** A property the plug-in lets a host set with patch messages (a patch:writable lv2:Parameter). */
    struct Parameter
    {
        std::string uri, label, range;
        float minimum = 0.0f, maximum = 0.0f, defaultValue = 0.0f;   // NaN where none is given
        std::vector<std::string> properties;
    };

    struct Description
    {
        std::string name, author, pluginClass, bundle, binary;

        /** The author's mail and web addresses as a host reads them, empty where the bundle
            gives none. */
        std::string authorEmail, authorHomepage;

        /** The label of every preset the bundle declares, in no particular order. */
        std::vector<std::string> presetLabels;
        std::vector<std::string> types, requiredFeatures, optionalFeatures, extensionData;
        std::vector<Port> ports;             // in index order
        std::vector<Parameter> parameters;   // sorted by URI
        std::optional<unsigned> latencyPort;
    };

    std::vector<std::string> pluginUris() const;

    /** Everything a host reads about the plug-in before it instantiates it, or nothing
        when no plug-in on the path has that URI.
    */
    std::optional<Description> describe (const std::string& uri) const;

    struct Impl;
    Impl& getImpl() const { return *impl; }

private:
    std::unique_ptr<Impl> impl;
};
