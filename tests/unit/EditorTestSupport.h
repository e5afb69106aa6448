#pragma once

#include "GLTestHarness.h"
#include "editor/QuellorAudioProcessorEditor.h"

#include <gtest/gtest.h>

/** Counts the change gestures a host would see, and the most that were ever open at once. */
class GestureCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        ++begins;
        lastIndex = index;
        maxOpen = juce::jmax (maxOpen, ++open);
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override
    {
        ++ends;
        --open;
    }

    int begins = 0;
    int ends = 0;
    int open = 0;
    int maxOpen = 0;
    int lastIndex = -1;
};

/** A processor with its editor open (not on the desktop) and a gesture counter listening. */
class EditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor.addListener (&gestures);
        editor = std::make_unique<QuellorAudioProcessorEditor> (processor, settingsFile());
    }

    void TearDown() override
    {
        editor.reset();
        processor.removeListener (&gestures);

        EXPECT_LE (gestures.maxOpen, 1) << "More than one change gesture was open at once";
        EXPECT_EQ (gestures.open, 0) << "A change gesture was left open";
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor.parameters.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float realValue (const juce::String& id)
    {
        auto& p = parameter (id);
        return p.convertFrom0to1 (p.getValue());
    }

    void setRealValue (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    juce::MouseEvent event (juce::Point<float> position, juce::ModifierKeys mods = {}, int clicks = 1) const
    {
        return { juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, editor.get(), editor.get(), juce::Time::getCurrentTime(),
                 pressPosition, juce::Time::getCurrentTime(), clicks, false };
    }

    void press (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        pressPosition = p;
        editor->mouseDown (event (p, mods));
    }

    void drag (juce::Point<float> p, juce::ModifierKeys mods = {}) { editor->mouseDrag (event (p, mods)); }
    void release (juce::Point<float> p) { editor->mouseUp (event (p)); }
    void move (juce::Point<float> p) { editor->mouseMove (event (p)); }

    /** Where the editors of this test remember the user's choices, never the user's own file. */
    juce::File settingsFile() const { return settings.getFile(); }

    juce::TemporaryFile settings { ".settings" };
    QuellorAudioProcessor processor;
    GestureCounter gestures;
    std::unique_ptr<QuellorAudioProcessorEditor> editor;
    juce::Point<float> pressPosition;
};

/** The processor's editor on the X screen, as a host shows it, once it has drawn its first
    frame; null if the processor made no such editor or it never drew. The GL driver then stays
    loaded to the end, so that the leak checker can name its allocations. */
inline std::unique_ptr<QuellorAudioProcessorEditor> openEditorOnScreen (QuellorAudioProcessor& processor, int timeoutMs)
{
    std::unique_ptr<QuellorAudioProcessorEditor> editor (dynamic_cast<QuellorAudioProcessorEditor*> (processor.createEditorIfNeeded()));

    if (editor == nullptr)
        return {};

    editor->addToDesktop (0);
    editor->setVisible (true);

    auto* shown = editor.get();

    if (! GLTestHarness::waitFor ([shown] { return shown->getFramesRendered() >= 1; }, timeoutMs))
        return {};

    GLTestHarness::keepOpenGLDriverLoaded();
    return editor;
}
