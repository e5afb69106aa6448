#pragma once

#include "Lv2World.h"

#include <lilv/lilv.h>

#include <map>
#include <string>

/** What Lv2World and Lv2Instance share: the lilv world, freed when the world goes. */
struct Lv2World::Impl
{
    explicit Impl (const std::string& lv2Path);
    ~Impl();

    Impl (const Impl&) = delete;
    Impl& operator= (const Impl&) = delete;

    /** The plug-in with the given URI, or null. */
    const LilvPlugin* findPlugin (const std::string& uri) const;

    /** A URI node that lives as long as the world. */
    const LilvNode* node (const char* uri);

    LilvWorld* world = lilv_world_new();

private:
    std::map<std::string, LilvNode*> nodes;
};
