// The X11 declarations are needed to install an error handler.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "GLTestHarness.h"
#include "BuildPaths.h"

#include "MesaDriver.h"
#include "MessagePump.h"

#include <zlib.h>

#include <array>
#include <cstdlib>

namespace
{
    // An upper limit for the waits in attach and render; a wait ends as soon as its condition
    // holds.
    constexpr int frameTimeoutMs = 20000;
    constexpr int bytesPerPixel = 4;

    // PNG's Sub filter: each byte less the same channel's byte in the pixel to its left.
    constexpr uint8_t subFilter = 1;
    constexpr uint8_t bitDepth = 8;
    constexpr uint8_t rgbColourType = 2;
    constexpr uint8_t rgbaColourType = 6;

    void appendChunk (juce::MemoryOutputStream& out, const char* type, const std::vector<uint8_t>& data)
    {
        constexpr uInt typeBytes = 4;
        auto crc = crc32 (0, reinterpret_cast<const Bytef*> (type), typeBytes);

        // zlib takes a null buffer as a request for the starting value.
        if (! data.empty())
            crc = crc32 (crc, data.data(), static_cast<uInt> (data.size()));

        out.writeIntBigEndian (static_cast<int> (data.size()));
        out.write (type, typeBytes);
        out.write (data.data(), data.size());
        out.writeIntBigEndian (static_cast<int> (crc));
    }

    /** The pictures are for a person to look at, and a run writes dozens of them: the Sub filter
        on every row and zlib's fastest level take a small part of the time JUCE's writer spends
        (its default level, and every filter tried on each row), and the files come out smaller
        here all the same. Empty if zlib fails. */
    juce::MemoryBlock quickPng (const juce::Image& image)
    {
        const auto width = image.getWidth();
        const auto height = image.getHeight();
        const auto channels = image.hasAlphaChannel() ? 4 : 3;
        const auto rowBytes = static_cast<size_t> (width * channels) + 1;
        std::vector<uint8_t> rows (rowBytes * static_cast<size_t> (height));

        {
            const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::readOnly);

            for (int y = 0; y < height; ++y)
            {
                auto* out = rows.data() + rowBytes * static_cast<size_t> (y);
                *out++ = subFilter;
                std::array<uint8_t, 4> left {};

                for (int x = 0; x < width; ++x)
                {
                    // Unpremultiplied, as PNG keeps colours.
                    const auto c = bitmap.getPixelColour (x, y);
                    const std::array<uint8_t, 4> pixel { c.getRed(), c.getGreen(), c.getBlue(), c.getAlpha() };

                    for (size_t i = 0; i < static_cast<size_t> (channels); ++i)
                        *out++ = static_cast<uint8_t> (pixel[i] - left[i]);

                    left = pixel;
                }
            }
        }

        auto packedSize = compressBound (static_cast<uLong> (rows.size()));
        std::vector<uint8_t> packed (packedSize);

        if (compress2 (packed.data(), &packedSize, rows.data(), static_cast<uLong> (rows.size()), Z_BEST_SPEED) != Z_OK)
            return {};

        packed.resize (packedSize);

        juce::MemoryOutputStream png;
        constexpr char signature[] = "\x89PNG\r\n\x1a\n";
        png.write (signature, sizeof (signature) - 1);

        juce::MemoryOutputStream header;
        header.writeIntBigEndian (width);
        header.writeIntBigEndian (height);
        header.writeByte (static_cast<char> (bitDepth));
        header.writeByte (static_cast<char> (channels == 4 ? rgbaColourType : rgbColourType));
        header.writeByte (0);   // deflate
        header.writeByte (0);   // a filter type at the start of each row
        header.writeByte (0);   // not interlaced

        const auto* headerBytes = static_cast<const uint8_t*> (header.getData());
        appendChunk (png, "IHDR", { headerBytes, headerBytes + header.getDataSize() });
        appendChunk (png, "IDAT", packed);
        appendChunk (png, "IEND", {});
        return png.getMemoryBlock();
    }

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
    file.deleteFile();

    const auto png = quickPng (image);

    if (! png.isEmpty())
        file.replaceWithData (png.getData(), png.getSize());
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
        frameDone = false;
        captured = {};
    }

    ui.triggerRepaint();

    // The renderer still has work after the scene (the atlas, when no text was drawn): what it
    // built may be read only once the frame is complete.
    waitFor ([this] {
        const std::lock_guard<std::mutex> guard (lock);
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
