/*
 * Hands out macros expanded at compile time, so moving the build folder leaves these paths stale
 * until a rebuild.
 */
#include "BuildPaths.h"

namespace BuildPaths
{
    const char* vst3Bundle() noexcept { return TARVELO_VST3_BUNDLE_PATH; }
    const char* lv2Bundle() noexcept { return TARVELO_LV2_BUNDLE_PATH; }
    const char* standaloneApp() noexcept { return TARVELO_STANDALONE_PATH; }
    const char* testOutput() noexcept { return TARVELO_TEST_OUTPUT_DIR; }
}
