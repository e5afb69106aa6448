/*
 * Reads LV2 plug-in data through lilv and copies it into plain strings, floats and vectors, so
 * that callers never hold a lilv node. The Impl loads the bundles once and caches the URI nodes
 * that queries use as predicates and classes. describe finds the plug-in, then gathers its own
 * data, its presets, its ports and its patch parameters in turn. The helpers split by ownership:
 * textOf and floatOf only look at a node, while takeText and takeTexts also free what they are
 * given.
 */
#include "Lv2WorldImpl.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>
#include <lv2/port-groups/port-groups.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // NaN compares unequal even to itself, so a reader has to test for a missing value with
    // std::isnan, not ==.
    constexpr auto notGiven = std::numeric_limits<float>::quiet_NaN();

    // Borrows the node and leaves it alive; null becomes an empty string.
    std::string textOf (const LilvNode* node)
    {
        return node != nullptr ? lilv_node_as_string (node) : std::string();
    }

    /** The text of a node that the caller owns, which is freed here. */
    std::string takeText (LilvNode* node)
    {
        auto text = textOf (node);
        lilv_node_free (node);
        return text;
    }

    // Copies every text before freeing the collection that owns the nodes. Sorting makes the
    // result independent of lilv's iteration order.
    std::vector<std::string> takeTexts (LilvNodes* nodes)
    {
        std::vector<std::string> texts;

        LILV_FOREACH (nodes, i, nodes)
        texts.push_back (textOf (lilv_nodes_get (nodes, i)));

        lilv_nodes_free (nodes);
        std::sort (texts.begin(), texts.end());
        return texts;
    }

    // Turtle types a bare 1 as an integer and 1.0 as a decimal, so both kinds are accepted: a
    // minimum written as 1 gives 1.0f. Null and other types, such as strings, give NaN.
    float floatOf (const LilvNode* node)
    {
        return node != nullptr && lilv_node_is_float (node) ? lilv_node_as_float (node)
             : node != nullptr && lilv_node_is_int (node)   ? static_cast<float> (lilv_node_as_int (node))
                                                            : notGiven;
    }

    /** The one value of subject's property in the plug-in's data, as a float or NaN. */
    float floatProperty (LilvWorld* world, const LilvNode* subject, const LilvNode* property)
    {
        // The null object is the wildcard being asked for. The returned node is the caller's, so
        // it is converted first and then freed.
        auto* value = lilv_world_get (world, subject, property, nullptr);
        const auto result = floatOf (value);
        lilv_node_free (value);
        return result;
    }
}

// The path has to be set before lilv_world_load_all, which reads it to find the bundles. lilv
// keeps its own copy of the option, so the node can go at once.
Lv2World::Impl::Impl (const std::string& lv2Path)
{
    auto* path = lilv_new_string (world, lv2Path.c_str());
    lilv_world_set_option (world, LILV_OPTION_LV2_PATH, path);
    lilv_node_free (path);
    lilv_world_load_all (world);
}

// The cached nodes belong to the world, so they are freed while it still exists.
Lv2World::Impl::~Impl()
{
    for (auto& entry : nodes)
        lilv_node_free (entry.second);

    lilv_world_free (world);
}

// The URI node is only a search key. The plug-in returned belongs to the world and must not be
// freed.
const LilvPlugin* Lv2World::Impl::findPlugin (const std::string& uri) const
{
    auto* uriNode = lilv_new_uri (world, uri.c_str());
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uriNode);
    lilv_node_free (uriNode);
    return plugin;
}

// operator[] inserts a null entry for a new URI, which is then filled; later calls return the same
// node. Callers must not free it. describe is const yet fills this cache, so simultaneous calls
// need a lock outside.
const LilvNode* Lv2World::Impl::node (const char* uri)
{
    auto& entry = nodes[uri];

    if (entry == nullptr)
        entry = lilv_new_uri (world, uri);

    return entry;
}

Lv2World::Lv2World (const std::string& lv2Path)
    : impl (std::make_unique<Impl> (lv2Path))
{
}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
Lv2World::~Lv2World() = default;

std::vector<std::string> Lv2World::pluginUris() const
{
    std::vector<std::string> uris;
    const auto* plugins = lilv_world_get_all_plugins (impl->world);

    LILV_FOREACH (plugins, i, plugins)
    uris.push_back (textOf (lilv_plugin_get_uri (lilv_plugins_get (plugins, i))));

    return uris;
}

std::optional<Lv2World::Description> Lv2World::describe (const std::string& uri) const
{
    const auto* plugin = impl->findPlugin (uri);

    if (plugin == nullptr)
        return std::nullopt;

    auto& w = *impl;
    const auto* rdfType = w.node ("http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    const auto* label = w.node ("http://www.w3.org/2000/01/rdf-schema#label");
    const auto* range = w.node ("http://www.w3.org/2000/01/rdf-schema#range");
    const auto* minimum = w.node (LV2_CORE__minimum);
    const auto* maximum = w.node (LV2_CORE__maximum);
    const auto* defaultValue = w.node (LV2_CORE__default);
    const auto* portProperty = w.node (LV2_CORE__portProperty);
    const auto* designation = w.node (LV2_CORE__designation);
    const auto* group = w.node (LV2_PORT_GROUPS__group);

    Description d;
    d.name = takeText (lilv_plugin_get_name (plugin));
    d.author = takeText (lilv_plugin_get_author_name (plugin));
    d.authorEmail = takeText (lilv_plugin_get_author_email (plugin));
    d.authorHomepage = takeText (lilv_plugin_get_author_homepage (plugin));

    if (auto* presets = lilv_plugin_get_related (plugin, w.node ("http://lv2plug.in/ns/ext/presets#Preset")))
    {
        LILV_FOREACH (nodes, i, presets)
        {
            const auto* preset = lilv_nodes_get (presets, i);
            // A preset's label often sits in a separate file that the manifest only points to, so
            // that file is loaded before the label is queried. A preset without a label still adds
            // an empty string.
            lilv_world_load_resource (w.world, preset);
            d.presetLabels.push_back (takeText (lilv_world_get (w.world, preset, label, nullptr)));
        }

        lilv_nodes_free (presets);
    }
    // These three getters lend nodes that lilv keeps, hence textOf; takeText would free them under
    // lilv.
    d.pluginClass = textOf (lilv_plugin_class_get_uri (lilv_plugin_get_class (plugin)));
    d.bundle = textOf (lilv_plugin_get_bundle_uri (plugin));
    d.binary = textOf (lilv_plugin_get_library_uri (plugin));
    d.types = takeTexts (lilv_plugin_get_value (plugin, rdfType));
    d.requiredFeatures = takeTexts (lilv_plugin_get_required_features (plugin));
    d.optionalFeatures = takeTexts (lilv_plugin_get_optional_features (plugin));
    d.extensionData = takeTexts (lilv_plugin_get_extension_data (plugin));

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> minima (numPorts), maxima (numPorts), defaults (numPorts);
    // Fills one entry per port, in index order, with NaN where a port declares no value.
    lilv_plugin_get_port_ranges_float (plugin, minima.data(), maxima.data(), defaults.data());

    for (unsigned index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);

        Port p;
        p.index = index;
        // The symbol is lent by lilv, while the name below is a new node that has to be freed.
        p.symbol = textOf (lilv_port_get_symbol (plugin, port));
        p.name = takeText (lilv_port_get_name (plugin, port));
        p.isInput = lilv_port_is_a (plugin, port, w.node (LV2_CORE__InputPort));
        p.isAudio = lilv_port_is_a (plugin, port, w.node (LV2_CORE__AudioPort));
        p.isControl = lilv_port_is_a (plugin, port, w.node (LV2_CORE__ControlPort));
        p.isAtom = lilv_port_is_a (plugin, port, w.node (LV2_ATOM__AtomPort));
        p.designation = takeText (lilv_port_get (plugin, port, designation));
        p.group = takeText (lilv_port_get (plugin, port, group));
        p.properties = takeTexts (lilv_port_get_value (plugin, port, portProperty));
        p.minimum = minima[index];
        p.maximum = maxima[index];
        p.defaultValue = defaults[index];
        d.ports.push_back (p);
    }

    // 0 is a valid port index, so a plug-in without a latency port leaves the optional empty.
    if (lilv_plugin_has_latency (plugin))
        d.latencyPort = lilv_plugin_get_latency_port_index (plugin);

    auto* writable = lilv_plugin_get_value (plugin, w.node (LV2_PATCH__writable));

    LILV_FOREACH (nodes, i, writable)
    {
        // Each value is itself the subject that carries the label, range and limits, so these are
        // looked up in the world, not on the plug-in. It is borrowed from writable, which must
        // outlive the loop.
        const auto* subject = lilv_nodes_get (writable, i);

        Parameter p;
        p.uri = textOf (subject);
        p.label = takeText (lilv_world_get (w.world, subject, label, nullptr));
        p.range = takeText (lilv_world_get (w.world, subject, range, nullptr));
        p.minimum = floatProperty (w.world, subject, minimum);
        p.maximum = floatProperty (w.world, subject, maximum);
        p.defaultValue = floatProperty (w.world, subject, defaultValue);
        // A parameter may have several port properties, so all matches are collected, where
        // lilv_world_get would return just one.
        p.properties = takeTexts (lilv_world_find_nodes (w.world, subject, portProperty, nullptr));
        d.parameters.push_back (p);
    }

    lilv_nodes_free (writable);
    std::sort (d.parameters.begin(), d.parameters.end(),
               [] (const Parameter& a, const Parameter& b) { return a.uri < b.uri; });
    return d;
}
