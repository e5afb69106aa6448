// The X11 declarations are needed to install an error handler.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "GLTestHarness.h"
#include "BuildPaths.h"

#include "MesaDriver.h"
#include "MessagePump.h"

#include <cstdlib>

namespace
{
    // An upper limit for the waits in attach and render; a wait ends as soon as its condition
    // holds.
    constexpr int frameTimeoutMs = 20000;
    constexpr int bytesPerPixel = 4;

    // Needs the GL context to be current, so renderFrame calls it inside the render callback. The
    // image takes its size from the viewport, which is in physical pixels.
    juce::Image readFramebuffer()
    {
        using namespace juce::gl;

        GLint viewport[4] {};
        glGetIntegerv (GL_VIEWPORT, viewport);
        const auto width = viewport[2];
        const auto height = viewport[3];

        std::vector<uint8_t> rgba (static_cast<size_t> (width * height * bytesPerPixel));
        // Packs rows without padding, which the row offsets below count on.
        glPixelStorei (GL_PACK_ALIGNMENT, 1);
        glReadPixels (viewport[0], viewport[1], width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());

        juce::Image image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
        const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

        // GL rows run bottom-up.
        for (int y = 0; y < height; ++y)
        {
            // With a height of 100, y = 0 takes GL row 99 and y = 99 takes row 0.
            const auto* row = rgba.data() + static_cast<size_t> ((height - 1 - y) * width * bytesPerPixel);

            for (int x = 0; x < width; ++x)
            {
                const auto* p = row + x * bytesPerPixel;
                bitmap.setPixelColour (x, y, juce::Colour (p[0], p[1], p[2]));
            }
        }

        return image;
    }


}

GLTestHarness::GLTestHarness (GLUi& target, int width, int height)
    : ui (target)
{
    ui.onRender = [this] (GLUi& g) { renderFrame (g); };
    // Comes before addToDesktop, which creates the native window and can already provoke the
    // errors.
    ignoreXErrors();

    window.setSize (width, height);
    window.addToDesktop (0);
    window.setVisible (true);
}

GLTestHarness::~GLTestHarness()
{
    // Detaching comes first, while the window and the members that renderFrame uses still exist.
    ui.detach();
    window.removeFromDesktop();
}

bool GLTestHarness::hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// In a plug-in the host owns X error handling. Without a handler Xlib's default one ends the
// process on the first error, and a bare Xvfb with no window manager provokes harmless ones
// (JUCE asks for window-manager properties that do not exist there).
void GLTestHarness::ignoreXErrors()
{
    // The handler is process-wide and stays after this harness is gone; Xlib ignores its return
    // value.
    juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
}

void GLTestHarness::keepOpenGLDriverLoaded()
{
    keepMesaDriverLoaded();
}

void GLTestHarness::writePng (const juce::Image& image, const juce::String& folder, const juce::String& name)
{
    const auto directory = juce::File (BuildPaths::testOutput()).getChildFile (folder);
    directory.createDirectory();

    const auto file = directory.getChildFile (name + ".png");
    // FileOutputStream appends to an existing file, so a picture from an earlier run has to go
    // first.
    file.deleteFile();

    juce::FileOutputStream stream (file);

    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);
}

bool GLTestHarness::waitFor (const std::function<bool()>& predicate, int timeoutMs)
{
    return MessagePump::runUntil (predicate, timeoutMs);
}

void GLTestHarness::attach()
{
    ui.attachTo (window);
    waitFor ([this] { return ui.hasStarted(); }, frameTimeoutMs);
    keepOpenGLDriverLoaded();
}

void GLTestHarness::detach()
{
    ui.detach();
}

juce::Image GLTestHarness::render (const Scene& scene, const juce::String& name)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        pending = scene;
        // Clears the last result in the same locked step, so that an earlier frame cannot satisfy
        // the wait below.
        frameDone = false;
        captured = {};
    }

    ui.triggerRepaint();

    // The renderer still has work after the scene (the atlas, when no text was drawn): what it
    // built may be read only once the frame is complete.
    waitFor ([this]
             {
                 const std::lock_guard<std::mutex> guard (lock);
                 // If renderFrame recorded 7 completed frames, the wait lasts until the count is
                 // at least 8.
                 return frameDone && ui.getFramesCompleted() > framesCompletedBeforeCapture;
             },
             frameTimeoutMs);

    const std::lock_guard<std::mutex> guard (lock);

    if (captured.isValid())
        writePng (captured, "renderer", name);

    return captured;
}

int GLTestHarness::framesRendered() const
{
    const std::lock_guard<std::mutex> guard (lock);
    return frames;
}

void GLTestHarness::renderFrame (GLUi& target)
{
    target.beginFrame();

    Scene scene;

    {
        const std::lock_guard<std::mutex> guard (lock);
        ++frames;
        // The scene is copied under the lock but run outside it, so the predicate in render can
        // take the lock while the scene draws.
        scene = pending;
    }

    if (! scene)
        return;

    scene (target);
    target.flushText();
    auto image = readFramebuffer();

    const std::lock_guard<std::mutex> guard (lock);
    captured = image;
    // Makes the scene one-shot: later frames find no scene, return early and leave the captured
    // image alone.
    pending = nullptr;
    frameDone = true;
    framesCompletedBeforeCapture = target.getFramesCompleted();
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // The 8-bit channels are promoted to int before the subtraction, so 10 - 250 gives -240 and
    // counts as 240. Alpha is ignored.
    return juce::jmax (std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

juce::Colour clearColour()
{
    return juce::Colour::fromFloatRGBA (0.05f, 0.05f, 0.055f, 1.0f);
}
