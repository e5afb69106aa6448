#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Opens a hosted plug-in's editor on the desktop and reads back what the screen shows,
    which is where the plug-in presents its OpenGL frames. Message thread only; needs an
    X display (run under xvfb-run), under Wine too. */
namespace EditorWindow
{
    /** The plug-in's editor, shown without decorations at the desktop's top-left corner;
        null when the plug-in has none. Delete it before the plug-in. */
    std::unique_ptr<juce::AudioProcessorEditor> open (juce::AudioPluginInstance& plugin);

    /** Runs the message loop for a while, so that the plug-in's timer and repaints happen. */
    void pump (int milliseconds);

    /** The pixels the X server shows inside the component's bounds on the screen. Linux only:
        under Wine, OpenGL frames go straight into X windows, past the surfaces Wine keeps for
        GDI, so a Windows program's copy of the screen shows the editor black. */
    juce::Image capture (const juce::Component& component);

    /** Once the editor has drawn: keeps Mesa's driver mapped until the process ends. Mesa unloads
        it when the plug-in closes its X display, before a leak checker runs, which would then
        report what the driver keeps for the process's life without naming the library. */
    void keepOpenGLDriverLoaded();

    /** Writes image as a PNG file, replacing any file there only once the new one is complete;
        false, with the old file untouched, if it cannot. */
    bool writePng (const juce::Image& image, const juce::File& file);
}
