// The X11 declarations are needed to read the screen back and to install an error handler.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "EditorWindow.h"
#include "EditorWindowDesktop.h"
#include "MesaDriver.h"

namespace
{
    /** Where one colour channel lies in the pixel values of an X image, found once per image. */
    class Channel
    {
    public:

        explicit Channel (unsigned long channelMask)
            : mask (channelMask)
        {
            if (mask == 0)
                return;

            while (((mask >> shift) & 1u) == 0)
                ++shift;

            maximum = mask >> shift;
        }

        juce::uint8 of (unsigned long pixel) const
        {
            if (mask == 0)
                return 0;

            return static_cast<juce::uint8> (((pixel & mask) >> shift) * 255u / maximum);
        }

    private:

        unsigned long mask;
        int shift = 0;
        unsigned long maximum = 1;
    };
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
        const Channel red (ximage->red_mask), green (ximage->green_mask), blue (ximage->blue_mask);

        {
            // One write access for the whole picture: Image::setPixelAt takes one for each pixel.
            const juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < area.getHeight(); ++y)
            {
                for (int x = 0; x < area.getWidth(); ++x)
                {
                    const auto pixel = ximage->f.get_pixel (ximage, x, y);
                    bitmap.setPixelColour (x, y, juce::Colour (red.of (pixel), green.of (pixel), blue.of (pixel)));
                }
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
