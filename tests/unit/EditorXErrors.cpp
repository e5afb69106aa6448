// The X11 declarations are needed to install an error handler; they define macros (None, Bool)
// that clash with other headers, so they stay in this file of their own.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <juce_gui_basics/juce_gui_basics.h>

// In a plug-in the host owns X error handling. Without a handler Xlib's default one ends the
// process on the first error, and a bare Xvfb with no window manager provokes harmless ones.
void ignoreXErrorsInEditorTests()
{
    juce::X11Symbols::getInstance()->xSetErrorHandler ([] (::Display*, XErrorEvent*) { return 0; });
}
