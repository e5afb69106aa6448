/*
 * Lays out, hit-tests and draws a popup of six rows in three groups, keeping no state of its own.
 * boxOpenedAt turns a pointer position into a box, and the other geometry functions take that
 * box's top-left corner. itemArea is the one place that computes a row's position; both itemAt and
 * paint go through it, so what is clicked matches what is drawn. What is open, hovered or being
 * learned reaches paint through the EditorFrame.
 */
#include "editor/SpectrumMenu.h"

#include "editor/EditorLayout.h"
#include "editor/Palette.h"
#include "renderer/Utf8Text.h"

namespace
{
    constexpr float menuWidth = 204.0f;
    constexpr float menuPadding = 5.0f;
    constexpr float menuItemHeight = 22.0f;
    constexpr float menuSeparatorHeight = 9.0f;
    constexpr int menuSeparators = 2;
    // With six items this is 2 * 5 + 6 * 22 + 2 * 9 = 160. itemArea adds up the same parts, so a
    // new separator must be counted both in menuSeparators and in separatorsAbove, or the last row
    // no longer ends one padding above the bottom edge.
    constexpr float menuHeight = 2.0f * menuPadding + static_cast<float> (SpectrumMenu::numItems) * menuItemHeight
                               + static_cast<float> (menuSeparators) * menuSeparatorHeight;

    // The same distance from the panel's edge that the node tooltip keeps.
    constexpr float menuPanelMargin = 6.0f;

    constexpr float menuCorner = 6.0f;
    constexpr float menuShadowAlpha = 0.55f;
    constexpr float menuShadowBlur = 8.0f;
    constexpr juce::Point<float> menuShadowOffset { 0.0f, 3.0f };
    constexpr float menuFaceAlpha = 0.97f;
    constexpr float menuRimThickness = 1.0f;
    constexpr float menuRimAlpha = 0.35f;

    constexpr float menuHighlightCorner = 4.0f;
    constexpr float menuHighlightAlpha = 0.22f;
    constexpr float menuTextInset = 10.0f;
    constexpr float menuTextSize = 10.0f;
    constexpr float menuDisabledAlpha = 0.45f;
    constexpr float menuSeparatorThickness = 1.0f;
    constexpr float menuSeparatorAlpha = 0.25f;

    // Indexed directly by item number, so the learning items must stay first in the enum, starting
    // at 0 and in this order.
    constexpr std::array<float, 3> learningMarginsDb { 6.0f, 12.0f, 18.0f };

    constexpr EditorText learnLabel { "学习噪声 Learn noise", "Learn noise" };
    constexpr EditorText stopLabel { "停止学习 Stop learning", "Stop learning" };
    constexpr EditorText resetLabel { "重置曲线 Reset curve", "Reset curve" };

    // Each language is offered by its own name, which a reader of it knows.
    constexpr EditorText otherLanguageLabel { "English", "中文" };

    /** How many separators lie above the item's row. */
    int separatorsAbove (int item)
    {
        // The learning rows have 0 above them, stopLearning and resetCurve have 1, and
        // switchLanguage has 2.
        return (item >= SpectrumMenu::stopLearning ? 1 : 0) + (item >= SpectrumMenu::switchLanguage ? 1 : 0);
    }

    bool isLearningItem (int item)
    {
        return item >= SpectrumMenu::learnWith6Db && item <= SpectrumMenu::learnWith18Db;
    }

    juce::String marginText (int item)
    {
        return "+" + juce::String (juce::roundToInt (SpectrumMenu::marginDb (item))) + " dB";
    }
}

namespace SpectrumMenu
{
    float marginDb (int item)
    {
        return isLearningItem (item) ? learningMarginsDb[static_cast<size_t> (item)] : 0.0f;
    }

    bool isEnabled (int item, bool learning)
    {
        if (isLearningItem (item))
            return ! learning;

        if (item == stopLearning)
            return learning;

        // Numbers that are no item, such as the -1 from itemAt, end up here and count as disabled.
        return item == resetCurve || item == switchLanguage;
    }

    juce::Rectangle<float> boxOpenedAt (juce::Point<float> at)
    {
        // The box keeps its full size only while the reduced panel is at least menuWidth by
        // menuHeight; constrainedWithin would shrink it otherwise, but the functions below assume
        // the full size.
        const auto room = EditorLayout::spectrumDisplay.reduced (menuPanelMargin);
        return juce::Rectangle<float> (at.x, at.y, menuWidth, menuHeight).constrainedWithin (room);
    }

    juce::Rectangle<float> itemArea (juce::Point<float> topLeft, int item)
    {
        // Row 2 covers 49 to 71 below the box's top. Row 3 has one separator above it and starts
        // at 5 + 3 * 22 + 9 = 80, which leaves the gap from 71 to 80 for the line.
        const auto separator = static_cast<float> (separatorsAbove (item)) * menuSeparatorHeight;
        return { topLeft.x + menuPadding, topLeft.y + menuPadding + static_cast<float> (item) * menuItemHeight + separator,
                 menuWidth - 2.0f * menuPadding, menuItemHeight };
    }

    int itemAt (juce::Point<float> topLeft, juce::Point<float> p)
    {
        // A rectangle excludes its bottom edge, so a point on the border of two touching rows
        // belongs to the lower one. Disabled rows are returned too; isEnabled has to be asked
        // separately.
        for (int item = 0; item < numItems; ++item)
            if (itemArea (topLeft, item).contains (p))
                return item;

        return -1;
    }

    bool boxContains (juce::Point<float> topLeft, juce::Point<float> p)
    {
        return juce::Rectangle<float> (topLeft.x, topLeft.y, menuWidth, menuHeight).contains (p);
    }

    juce::StringArray texts()
    {
        return bothForms ({ learnLabel, stopLabel, resetLabel, otherLanguageLabel });
    }

    juce::String label (int item, Language language)
    {
        if (isLearningItem (item))
            return learnLabel.in (language);

        if (item == stopLearning)
            return stopLabel.in (language);

        if (item == switchLanguage)
            return otherLanguageLabel.in (language);

        // Reached for resetCurve, and also for any number that is not an item.
        return resetLabel.in (language);
    }
}

//==============================================================================
void SpectrumMenu::paint (GLUi& g, const EditorFrame& frame)
{
    if (! frame.menuOpen)
        return;

    const auto topLeft = frame.menuTopLeft;
    const juce::Rectangle<float> box { topLeft.x, topLeft.y, menuWidth, menuHeight };

    // Painted from back to front: the shadow lies under the face, and the rim covers the face's
    // edge.
    g.drawShadow (box, menuCorner, Palette::black.withAlpha (menuShadowAlpha), menuShadowBlur, menuShadowOffset);
    g.fillRoundedRect (box, menuCorner, Palette::popupFace.withAlpha (menuFaceAlpha));
    g.strokeRoundedRect (box, menuCorner, menuRimThickness, Palette::slate.withAlpha (menuRimAlpha));

    // Named by the item below each line. The line runs through the middle of the gap above that
    // row: for stopLearning, 80 - 4.5 = 75.5 below the box's top.
    for (const auto below : { stopLearning, switchLanguage })
    {
        const auto separatorY = itemArea (topLeft, below).getY() - menuSeparatorHeight / 2.0f;
        g.drawLine ({ box.getX() + menuTextInset, separatorY }, { box.getRight() - menuTextInset, separatorY },
                    menuSeparatorThickness, Palette::slate.withAlpha (menuSeparatorAlpha));
    }

    for (int item = 0; item < numItems; ++item)
    {
        const auto area = itemArea (topLeft, item);
        const auto enabled = isEnabled (item, frame.learning);
        // A disabled row never lights up, even under the pointer, and a hover item of -1 matches
        // no row.
        const auto hot = enabled && item == frame.menuHoverItem;
        const auto text = area.reduced (menuTextInset, 0.0f);

        if (hot)
            g.fillRoundedRect (area, menuHighlightCorner, Palette::amber.withAlpha (menuHighlightAlpha));

        const auto labelColour = ! enabled ? Palette::axisGrey.withAlpha (menuDisabledAlpha) : hot ? Palette::white
                                                                                                   : Palette::mist;
        g.drawText (label (item, frame.language), text, juce::Justification::centredLeft, menuTextSize, labelColour, false);

        // The margin shares the label's rectangle but is aligned right, so the two stay apart only
        // while both fit in its width.
        if (isLearningItem (item))
            g.drawText (marginText (item), text, juce::Justification::centredRight, menuTextSize,
                        enabled ? Palette::amber : Palette::amber.withAlpha (menuDisabledAlpha), false);
    }
}
