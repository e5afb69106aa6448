// The X11 declarations are needed to read the screen back and to install an error handler.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorWindow.h"
#include "EditorWindowDesktop.h"
#include "MesaDriver.h"

namespace
{
    int channel (unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;

        auto shift = 0;

        while (((mask >> shift) & 1u) == 0)
            ++shift;

        const auto maximum = mask >> shift;
        return static_cast<int> (((pixel & mask) >> shift) * 255u / maximum);
    }
}

namespace EditorWindow
{
    // Without a window manager JUCE asks for properties that do not exist, which raises harmless
    // X errors; Xlib's default handler would end the process on the first one.
    void Desktop::prepare()
    {
        // Creating the window system loads Xlib's symbols; before that the call below would do nothing.
        juce::XWindowSystem::getInstance();
        juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
    }

    juce::Image capture (const juce::Component& component)
    {
        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        auto* x11 = juce::X11Symbols::getInstance();
        const auto area = component.getScreenBounds();

        x11->xSync (display, False);
        auto* ximage = x11->xGetImage (display, x11->xDefaultRootWindow (display), area.getX(), area.getY(),
                                       static_cast<unsigned int> (area.getWidth()), static_cast<unsigned int> (area.getHeight()),
                                       AllPlanes, ZPixmap);

        if (ximage == nullptr)
            return {};

        juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());

        for (int y = 0; y < area.getHeight(); ++y)
        {
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = ximage->f.get_pixel (ximage, x, y);
                image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (channel (pixel, ximage->red_mask)),
                                                      static_cast<juce::uint8> (channel (pixel, ximage->green_mask)),
                                                      static_cast<juce::uint8> (channel (pixel, ximage->blue_mask))));
            }
        }

        ximage->f.destroy_image (ximage);
        return image;
    }

    void keepOpenGLDriverLoaded()
    {
        keepMesaDriverLoaded();
    }
}
