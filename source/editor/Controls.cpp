/*
 * Draws the knobs and the denoise switch from an EditorFrame and supplies their names, value texts
 * and boxes. paintKnobBackdrops lays down the unchanging part; paintKnob draws ring, face, label
 * and value over it, and calls paintEntryField instead of drawing the value while one is being
 * typed. For the tooltip, paintTooltip takes the text from tooltipText, measures it and has
 * tooltipBox place it. Nothing is remembered between calls: positions come from EditorLayout and
 * the constants below.
 */
#include "editor/Controls.h"

#include "editor/ControlTarget.h"
#include "editor/EditorLayout.h"
#include "editor/KnobLook.h"
#include "editor/Palette.h"
#include "renderer/Utf8Text.h"

namespace
{
    // Compared with the value before rounding. Below it a ratio or an attack time shows one
    // decimal more than from it upwards.
    constexpr float twoDecimalsBelow = 10.0f;

    constexpr float ringRadius = 32.0f;
    constexpr float ringThickness = 1.5f;
    constexpr float ringAlpha = 0.35f;
    constexpr float textHalfWidth = 44.0f;
    // Tops are measured down from the knob's centre. The label runs from 31 to 45, just where the
    // value begins, which ends at 61; a change to one needs the others moved along.
    constexpr float labelTop = 31.0f;
    constexpr float labelHeight = 14.0f;
    constexpr float labelSize = 10.0f;
    constexpr float valueTop = 45.0f;
    constexpr float valueHeight = 16.0f;
    constexpr float valueSize = 11.0f;

    // The keyboard's focus ring, a step outside the hover ring.
    constexpr float focusRingRadius = 36.0f;
    constexpr float focusRingThickness = 2.0f;
    constexpr float focusRingAlpha = 0.85f;
    constexpr float switchFocusOutset = 3.0f;

    // The field a value is typed into, over the value text.
    constexpr float fieldInset = 6.0f;
    constexpr float fieldCorner = 4.0f;
    constexpr float fieldRimThickness = 1.2f;
    constexpr float selectionPadding = 2.0f;
    constexpr float selectionAlpha = 0.25f;
    constexpr float caretGap = 1.0f;
    constexpr float caretInset = 3.0f;
    constexpr float caretThickness = 1.0f;

    // The name-and-value tooltip above a hovered knob or the switch.
    constexpr float controlTipTextSize = 10.0f;
    constexpr float controlTipPadding = 18.0f;
    constexpr float controlTipHeight = 20.0f;
    constexpr float controlTipGap = 8.0f;
    constexpr float controlTipDrop = 1.0f;
    constexpr float controlTipMargin = 6.0f;

    const auto& switchArea = EditorLayout::denoiseSwitch;
    const juce::Colour switchLitTop { 0xff6aa6ff };
    const juce::Colour switchOffTop { 0xffdeddd8 };
    const juce::Colour switchOffBottom { 0xfff0efeb };
    constexpr float switchShadowOnAlpha = 0.4f;
    constexpr float switchShadowOffAlpha = 0.28f;
    constexpr float switchShadowBlur = 4.0f;
    constexpr juce::Point<float> switchShadowOffset { 0.0f, 2.0f };
    constexpr float glossInsetX = 3.0f;
    constexpr float glossInsetY = 2.0f;
    // A fraction of the switch's height, unlike the two insets above it.
    constexpr float glossHeight = 0.42f;
    constexpr float glossOnAlpha = 0.26f;
    constexpr float glossOffAlpha = 0.5f;
    constexpr float switchRimThickness = 1.0f;
    constexpr float rimOnAlpha = 0.55f;
    constexpr float rimOffAlpha = 0.22f;
    constexpr float thumbRadius = 9.0f;
    constexpr float thumbShadowAlpha = 0.42f;
    constexpr float thumbShadowBlur = 2.5f;
    constexpr juce::Point<float> thumbShadowOffset { 0.0f, 1.0f };
    const juce::Colour thumbEdge { 0xffe4e3de };
    constexpr float switchLabelInset = 12.0f;
    constexpr float switchLabelSize = 11.0f;

    constexpr EditorText switchLabel { "启用降噪", "Denoise" };
    constexpr EditorText switchOnName { "开", "On" };
    constexpr EditorText switchOffName { "关", "Off" };
    // Indexed by knob, in the same order as EditorLayout::knobCentres and the cases of
    // formatKnobText; reordering one alone would put a name over the wrong value or unit.
    constexpr std::array<EditorText, EditorLayout::numKnobs> knobLabels { { { "阈值", "Threshold" }, { "比例", "Ratio" }, { "启动", "Attack" }, { "释放", "Release" }, { "衰减上限", "Range" } } };
}

namespace Controls
{
    juce::StringArray texts()
    {
        // A new text for the switch has to be added here by hand, while a new entry in knobLabels
        // is picked up by the loop.
        auto list = bothForms ({ switchLabel, switchOnName, switchOffName });

        for (const auto& label : knobLabels)
            list.addArray (bothForms ({ label }));

        return list;
    }

    juce::String knobName (int knob, Language language)
    {
        // An index out of range is clamped, so -1 gives the first knob's name and does not read
        // outside the array.
        return knobLabels[static_cast<size_t> (juce::jlimit (0, EditorLayout::numKnobs - 1, knob))].in (language);
    }

    juce::String switchName (Language language)
    {
        return switchLabel.in (language);
    }

    juce::String switchStateName (bool on, Language language)
    {
        return (on ? switchOnName : switchOffName).in (language);
    }

    juce::Rectangle<float> valueBox (int knob)
    {
        // Clamped like knobName: with no knob chosen (-1) this is the first knob's box, so callers
        // must check for -1 themselves where it matters.
        const auto centre = EditorLayout::knobCentres[static_cast<size_t> (juce::jlimit (0, EditorLayout::numKnobs - 1, knob))];
        return { centre.x - textHalfWidth, centre.y + valueTop, 2.0f * textHalfWidth, valueHeight };
    }

    juce::String switchText (bool on, Language language)
    {
        return switchLabel.in (language) + (on ? " ON" : " OFF");
    }

    juce::Rectangle<float> switchLabelArea (bool on)
    {
        // The thumb takes a square of the switch's height at the end it stands at.
        const auto width = switchArea.getWidth() - switchLabelInset - switchArea.getHeight();
        // The width is the same in both states and only the left edge moves. Were the switch 120
        // by 28, the label would be 80 wide, from 12 to 92 when on and from 28 to 108 when off.
        const auto left = on ? switchArea.getX() + switchLabelInset : switchArea.getX() + switchArea.getHeight();
        return { left, switchArea.getY(), width, switchArea.getHeight() };
    }

    juce::String formatKnobText (int knob, float value)
    {
        // Expects the real value, not the normalised one. The release time is cut to whole
        // milliseconds, so 150.9 reads "150 ms"; the default case serves the range knob.
        switch (knob)
        {
        case 0: return juce::String (value, 1) + " dB";
        case 1: return juce::String (value, value < twoDecimalsBelow ? 1 : 0) + " : 1";
        case 2: return juce::String (value, value < twoDecimalsBelow ? 2 : 1) + " ms";
        case 3: return juce::String (static_cast<int> (value)) + " ms";
        default: return juce::String (value, 1) + " dB";
        }
    }
}

//==============================================================================
void Controls::paintKnobBackdrops (GLUi& g)
{
    // The layer's text queued so far lies beneath the knobs.
    g.flushText();

    // The same centres and radius as for the face in paintKnob, so that the two layers line up.
    for (const auto& centre : EditorLayout::knobCentres)
        KnobLook::paintBackdrop (g, centre, EditorLayout::knobRadius);
}

void Controls::paintKnob (GLUi& g, const EditorFrame& frame, int index)
{
    // The index is used as it is, without the clamp of knobName, so it must be a valid knob.
    const auto knob = static_cast<size_t> (index);
    const auto centre = EditorLayout::knobCentres[knob];
    // Dragging counts too, so the ring stays when the pointer leaves the knob during a drag.
    const auto active = index == frame.hoverKnob || index == frame.dragKnob;

    if (active)
        g.strokeRoundedRect ({ centre.x - ringRadius, centre.y - ringRadius, 2.0f * ringRadius, 2.0f * ringRadius }, ringRadius,
                             ringThickness, Palette::blue.withAlpha (ringAlpha));

    // A knob's control number equals its knob index, which is why the two can be compared
    // directly.
    if (index == frame.focusedControl)
        g.strokeRoundedRect ({ centre.x - focusRingRadius, centre.y - focusRingRadius, 2.0f * focusRingRadius, 2.0f * focusRingRadius }, focusRingRadius,
                             focusRingThickness, Palette::deepBlue.withAlpha (focusRingAlpha));

    KnobLook::paintFace (g, centre, EditorLayout::knobRadius, frame.knobValues[knob]);
    EditorDrawing::drawEmbossedText (g, knobName (index, frame.language), { centre.x - textHalfWidth, centre.y + labelTop, 2.0f * textHalfWidth, labelHeight },
                                     juce::Justification::centred, labelSize, Palette::inkMuted, false);

    if (index == frame.entryKnob)
        paintEntryField (g, frame);
    else
        g.drawText (formatKnobText (index, frame.knobRealValues[knob]), valueBox (index), juce::Justification::centred, valueSize,
                    active ? Palette::deepBlue : Palette::ink, true);
}

void Controls::paintEntryField (GLUi& g, const EditorFrame& frame)
{
    const auto field = valueBox (frame.entryKnob).reduced (fieldInset, 0.0f);
    const auto textWidth = g.getTextWidth (frame.entryText, valueSize, true);
    // The text is centred in the field, so its right end lies half its width past the centre: a
    // text 30 wide ends at 15 and puts the caret at 16. It must be measured with the size and flag
    // it is drawn with, or the caret would miss the end.
    const auto textRight = field.getCentreX() + textWidth / 2.0f;

    g.fillRoundedRect (field, fieldCorner, Palette::white);
    g.strokeRoundedRect (field, fieldCorner, fieldRimThickness, Palette::deepBlue);

    // Drawn after the field's fill and before the text, so that it tints the one and leaves the
    // other readable. A selected text gets this highlight in place of the caret.
    if (frame.entrySelected)
        g.fillRoundedRect (field.withSizeKeepingCentre (textWidth + 2.0f * selectionPadding, field.getHeight() - 2.0f * selectionPadding), fieldCorner,
                           Palette::blue.withAlpha (selectionAlpha));

    g.drawText (frame.entryText, field, juce::Justification::centred, valueSize, Palette::ink, true);

    if (! frame.entrySelected)
        g.drawLine ({ textRight + caretGap, field.getY() + caretInset }, { textRight + caretGap, field.getBottom() - caretInset }, caretThickness, Palette::ink);
}

juce::String Controls::tooltipText (const EditorFrame& frame)
{
    // The switch is asked first and so wins if a knob is marked as hovered as well.
    if (frame.switchHover)
        return switchName (frame.language) + "   " + switchStateName (frame.denoiseEnabled, frame.language);

    // The test for -1 must come before the index is used on knobRealValues.
    if (frame.hoverKnob >= 0 && frame.hoverKnob != frame.entryKnob)
        return knobName (frame.hoverKnob, frame.language) + "   " + formatKnobText (frame.hoverKnob, frame.knobRealValues[static_cast<size_t> (frame.hoverKnob)]);

    return {};
}

juce::Rectangle<float> Controls::tooltipBox (const EditorFrame& frame, float textWidth)
{
    // The padding is for both sides together, 9 on each once the text is centred.
    const auto width = textWidth + controlTipPadding;

    // The switch's tooltip lies in the free space to its left.
    if (frame.switchHover)
        return { switchArea.getX() - controlTipGap - width, switchArea.getCentreY() - controlTipHeight / 2.0f, width, controlTipHeight };

    // A knob's lies above it, clear of every other knob's texts: the lower gate knobs' below
    // their own value, since above them lie the values of the knobs over them.
    const auto knob = juce::jlimit (0, EditorLayout::numKnobs - 1, frame.hoverKnob);
    const auto centre = EditorLayout::knobCentres[static_cast<size_t> (knob)];
    const auto below = knob == 2 || knob == 3;
    // Below, the box starts 1 under the value, 62 from the knob's centre. Above, its bottom edge
    // stays 1 clear of the area that reacts to the pointer.
    const auto y = below ? valueBox (knob).getBottom() + controlTipDrop : centre.y - EditorLayout::knobHitRadius - controlTipDrop - controlTipHeight;
    // Only x is held on the canvas. A box 88 wide over a knob centred at 40 would start at -4 and
    // is moved to 6. The box must be narrower than the canvas less both margins, or the limits
    // would cross.
    const auto x = juce::jlimit (controlTipMargin, Canvas::width - controlTipMargin - width, centre.x - width / 2.0f);
    return { x, y, width, controlTipHeight };
}

void Controls::paintTooltip (GLUi& g, const EditorFrame& frame)
{
    const auto text = tooltipText (frame);

    // Must come before tooltipBox, which would otherwise place a box at the first knob when
    // nothing is hovered.
    if (text.isEmpty())
        return;

    const auto box = tooltipBox (frame, g.getTextWidth (text, controlTipTextSize, false));
    EditorDrawing::drawPopupBox (g, box);
    g.drawText (text, box, juce::Justification::centred, controlTipTextSize, Palette::mist, false);
}

void Controls::paintDenoiseSwitch (GLUi& g, const EditorFrame& frame)
{
    const auto on = frame.denoiseEnabled;
    const auto lit = frame.switchHover || frame.switchPressed;
    // Half the height serves as corner radius, giving round ends, and as the thumb's distance from
    // its end.
    const auto k = switchArea.getHeight() / 2.0f;

    // The radius grows by the same outset as the area, which keeps the ring parallel to the round
    // ends.
    if (frame.focusedControl == EditorControls::denoiseSwitch)
        g.strokeRoundedRect (switchArea.expanded (switchFocusOutset), k + switchFocusOutset, focusRingThickness, Palette::deepBlue.withAlpha (focusRingAlpha));

    g.drawShadow (switchArea, k, on ? Palette::deepBlue.withAlpha (switchShadowOnAlpha) : Palette::umber.withAlpha (switchShadowOffAlpha),
                  switchShadowBlur, switchShadowOffset);

    // Hovering or pressing brightens the body only while the switch is on; the off colours stay
    // the same.
    if (on)
        g.fillRoundedRectGradient (switchArea, k, lit ? switchLitTop : Palette::switchOnTop, Palette::deepBlue, true);
    else
        g.fillRoundedRectGradient (switchArea, k, switchOffTop, switchOffBottom, true);

    // The radius is half the gloss's own height, so its ends are fully round as well.
    g.fillRoundedRect ({ switchArea.getX() + glossInsetX, switchArea.getY() + glossInsetY, switchArea.getWidth() - 2.0f * glossInsetX,
                         switchArea.getHeight() * glossHeight },
                       k * glossHeight, Palette::white.withAlpha (on ? glossOnAlpha : glossOffAlpha));
    g.strokeRoundedRect (switchArea, k, switchRimThickness, on ? Palette::deepBlue.withAlpha (rimOnAlpha) : Palette::umber.withAlpha (rimOffAlpha));

    const juce::Point<float> thumb { on ? switchArea.getRight() - k : switchArea.getX() + k, switchArea.getCentreY() };
    g.drawShadow ({ thumb.x - thumbRadius, thumb.y - thumbRadius, 2.0f * thumbRadius, 2.0f * thumbRadius }, thumbRadius,
                  Palette::ink.withAlpha (thumbShadowAlpha), thumbShadowBlur, thumbShadowOffset);
    g.fillRadialGradientCircle (thumb, thumbRadius, Palette::white, thumbEdge);

    // Uses the same state as the thumb, so the label lies in the part the thumb leaves free.
    g.drawText (switchText (on, frame.language), switchLabelArea (on), juce::Justification::centredLeft, switchLabelSize,
                on ? Palette::white : Palette::inkMuted, true);
}
