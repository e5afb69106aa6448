/*
 * Shows a plug-in's editor on the desktop, runs the message loop for it and writes images as PNG.
 */
#include "EditorWindow.h"
#include "EditorWindowDesktop.h"
#include "FileReplacement.h"
#include "MessagePump.h"

namespace EditorWindow
{
    std::unique_ptr<juce::AudioProcessorEditor> open (juce::AudioPluginInstance& plugin)
    {
        // Comes before the editor's window opens: on X11 this installs the error handler that
        // keeps the process alive.
        Desktop::prepare();

        std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

        if (editor != nullptr)
        {
            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }

        return editor;
    }

    void pump (int milliseconds)
    {
        MessagePump::runFor (milliseconds);
    }

    bool writePng (const juce::Image& image, const juce::File& file)
    {
        juce::MemoryOutputStream png;
        juce::String error;

        // Stops at the first failure, so the target is replaced only once the whole PNG is encoded
        // in memory.
        return file.getParentDirectory().createDirectory()
            && juce::PNGImageFormat().writeImageToStream (image, png)
            && replaceFileWith (file, png.getMemoryBlock(), error);
    }
}
