#include <gtest/gtest.h>
#include "PluginHost.h"
TEST (Placeholder, Loads) { auto p = PluginHost::loadBuilt(); EXPECT_NE (p, nullptr); }
