#pragma once

/** Where this build put what the tests and tools look for. The paths are absolute and differ
    from one checkout to the next, so they live in one tiny unit of their own: every other
    unit compiles to the same text in any checkout and is found in the compiler cache.
*/
namespace BuildPaths
{
    /** The VST3 bundle this build made (as Wine sees it, in the Windows build). */
    const char* vst3Bundle() noexcept;

    /** The LV2 bundle this build made. */
    const char* lv2Bundle() noexcept;

    /** The standalone app this build made (empty in the Windows build, which makes none). */
    const char* standaloneApp() noexcept;

    /** The folder tests write their pictures and files into. */
    const char* testOutput() noexcept;
}
