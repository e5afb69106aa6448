#pragma once

#include "renderer/GLUi.h"

#include <functional>
#include <mutex>

/** A top-level window with a GLUi attached. It draws one scene on request and
    hands back the framebuffer, read on the GL thread at the end of that frame.
    Needs an X display (the suite runs under xvfb-run); without one the
    constructor's caller should fail, not skip. */
class GLTestHarness
{
public:
    using Scene = std::function<void (GLUi&)>;

    GLTestHarness (GLUi& ui, int width, int height);
    ~GLTestHarness();

    static bool hasDisplay();

    /** Keeps Xlib from ending the process on the harmless errors a bare Xvfb provokes. */
    static void ignoreXErrors();

    /** Once a context has started: keeps Mesa's driver mapped until the process ends, so that the
        leak checker can name the library behind what the driver keeps for the process's life. */
    static void keepOpenGLDriverLoaded();

    /** Pumps the message loop until predicate holds or the timeout passes; returns the predicate. */
    static bool waitFor (const std::function<bool()>& predicate, int timeoutMs);

    /** Writes the image as <test output>/<folder>/<name>.png, for a person to look at. */
    static void writePng (const juce::Image& image, const juce::String& folder, const juce::String& name);

    void attach();
    void detach();

    /** Draws scene in the next frame and returns what the framebuffer held after it
        (a null image on timeout), once the renderer has finished that frame. The frame is
        also written to the test output folder as <name>.png for a person to look at. */
    juce::Image render (const Scene& scene, const juce::String& name);

    /** How many frames reached onRender so far. */
    int framesRendered() const;

private:
    void renderFrame (GLUi& target);

    GLUi& ui;
    juce::Component window;

    mutable std::mutex lock;
    Scene pending;
    juce::Image captured;
    bool frameDone = false;
    int frames = 0;
    int framesCompletedBeforeCapture = 0;
};

/** Channel distance between a pixel and an expected colour, the largest of R, G and B. */
int colourDistance (juce::Colour a, juce::Colour b);

/** The frame's background outside every shape. */
juce::Colour clearColour();
