#pragma once

#include "renderer/GLUi.h"

/** The editor's named colours. All are opaque except gridLine. */
namespace Palette
{
    inline const juce::Colour ink { 0xff23201a };
    inline const juce::Colour inkMuted { 0xff6c6859 };
    inline const juce::Colour umber { 0xff453f33 };
    inline const juce::Colour paper { 0xfff1f0ec };
    inline const juce::Colour paperShade { 0xff8d8980 };
    inline const juce::Colour blue { 0xff3b82f6 };
    inline const juce::Colour cyan { 0xff22d3ee };
    inline const juce::Colour indigo { 0xff818cf8 };
    inline const juce::Colour violet { 0xffc084fc };
    inline const juce::Colour deepBlue { 0xff1d4ed8 };
    inline const juce::Colour rose { 0xffe11d48 };
    inline const juce::Colour roseLight { 0xfffb7185 };
    inline const juce::Colour amber { 0xfff59e0b };
    inline const juce::Colour slate { 0xff93a4ba };
    inline const juce::Colour axisGrey { 0xff8b96a6 };
    inline const juce::Colour screen { 0xff141922 };
    inline const juce::Colour screenDeep { 0xff04060a };
    inline const juce::Colour mist { 0xffd5dde8 };
    inline const juce::Colour gridLine { 0x13dfe8f5 };
    inline const juce::Colour badgeTop { 0xfffdfcfa };
    inline const juce::Colour badgeInk { 0xff5f5a4e };
    inline const juce::Colour switchOnTop { 0xff4f8ff7 };
    inline const juce::Colour popupFace { 0xff1b222c };

    inline const juce::Colour white { juce::Colours::white };
    inline const juce::Colour black { 0xff000000 };
}

/** Drawing pieces that more than one painter uses. GL thread, inside a frame. */
namespace EditorDrawing
{
    /** The text with a light copy one unit below it, so that it looks pressed into the metal. */
    void drawEmbossedText (GLUi& ui, const juce::String& text, const juce::Rectangle<float>& area,
                           juce::Justification justification, float size, juce::Colour colour, bool bold);

    /** The dark, bevelled face of the gate and spectrum displays, set into the panel. */
    void drawDisplayPanel (GLUi& ui, const juce::Rectangle<float>& r);

    /** A faint diagonal glare over a display, drawn last so that it lies on top of everything in it. */
    void drawDisplaySheen (GLUi& ui, const juce::Rectangle<float>& r, float alpha);

    /** A dark box with an amber rim floating over the picture: tooltips and notices. */
    void drawPopupBox (GLUi& ui, const juce::Rectangle<float>& box);

    /** The ramp blue, cyan, indigo, violet along t (0..1) that colours the level curves. */
    juce::Colour spectrumColourAt (float t);
}
