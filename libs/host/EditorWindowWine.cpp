#include "EditorWindow.h"
#include "EditorWindowDesktop.h"
#include "MessagePump.h"

namespace EditorWindow
{
    // JUCE shares its Direct2D and DirectWrite factories among the windows that have painted
    // through them and releases them with the last one; under Wine that release ends the process
    // (a font collection called after it was freed). A window of one pixel in the screen's
    // far corner, painted once and kept for the process's life, keeps the factories to its end.
    void Desktop::prepare()
    {
        struct Keeper final : juce::Component
        {
            void paint (juce::Graphics& g) override
            {
                g.fillAll (juce::Colours::black);
                painted = true;
            }

            bool painted = false;   // painting and the wait both run on the message thread
        };

        static auto* const keeper = [] {
            auto* window = new Keeper();
            const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
            window->setBounds (screen.getRight() - 1, screen.getBottom() - 1, 1, 1);
            window->addToDesktop (0);
            window->setVisible (true);
            MessagePump::runUntil ([window] { return window->painted; }, 5000);
            return window;
        }();

        juce::ignoreUnused (keeper);
    }

    // Leak checking runs in the Linux builds only.
    void keepOpenGLDriverLoaded() {}
}
