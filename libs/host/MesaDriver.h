#pragma once

#include <juce_core/juce_core.h>

#include <dlfcn.h>
#include <link.h>

/** Once an OpenGL context has started: keeps Mesa's driver mapped until the process ends.
    Mesa unloads it when JUCE closes its X display, before the leak checker runs, which would
    then report what the driver keeps for the process's life without naming the library. */
inline void keepMesaDriverLoaded()
{
    dl_iterate_phdr ([] (dl_phdr_info* info, size_t, void*) {
        const juce::String path (info->dlpi_name);

        if (path.contains ("dri") || path.contains ("gallium") || path.contains ("GLX_mesa"))
            dlopen (info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);

        return 0;
    },
                     nullptr);
}
