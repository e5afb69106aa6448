#pragma once

#include "editor/EditorFrame.h"
#include "editor/Language.h"
#include "renderer/GLUi.h"

/** The spectrum display's context menu: learning the threshold curve from the noise with one
    of three margins, stopping a capture, putting the curve back to its default, and switching
    the editor's language. It is drawn on the canvas like everything else, inside the display's
    panel. */
namespace SpectrumMenu
{
    enum Item : int
    {
        learnWith6Db,
        learnWith12Db,
        learnWith18Db,
        stopLearning,
        resetCurve,
        switchLanguage,
        numItems
    };

    /** The margin above the noise that a learning item asks for, dB; 0 for the other items. */
    float marginDb (int item);

    /** Learning can start only while no capture runs, and be stopped only while one does. */
    bool isEnabled (int item, bool learning);

    /** The box of a menu opened at the pointer: its top-left corner at `at`, moved as little as
        needed to keep the whole box inside the spectrum display's panel. */
    juce::Rectangle<float> boxOpenedAt (juce::Point<float> at);

    /** The row of `item` in a menu whose box starts at topLeft. */
    juce::Rectangle<float> itemArea (juce::Point<float> topLeft, int item);

    /** The item whose row holds p, or -1 (between rows, on the padding, outside the box). */
    int itemAt (juce::Point<float> topLeft, juce::Point<float> p);

    bool boxContains (juce::Point<float> topLeft, juce::Point<float> p);

    /** Every item's name, for the glyph atlas. */
    juce::StringArray texts();

    /** The item's name: in Chinese with its English after it, or in English; learning items leave
        their margin to a column of its own. The language item names the language it switches to. */
    juce::String label (int item, Language language);

    /** The open menu, over everything else; nothing while it is closed. */
    void paint (GLUi& g, const EditorFrame& frame);
}
