#include "editor/QuellorAudioProcessorEditor.h"

#include "editor/EditorLayout.h"
#include "editor/SpectrumMenu.h"

bool QuellorAudioProcessorEditor::asksForMenu (const juce::MouseEvent& event, juce::Point<float> p)
{
    // Only the display's own button: a left press there still picks a node, and a right press
    // elsewhere keeps the meaning it has always had.
    return event.mods.isPopupMenu() && EditorLayout::spectrumDisplay.contains (p);
}

void QuellorAudioProcessorEditor::openMenu (juce::Point<float> at)
{
    menuOpen = true;
    menuTopLeft = SpectrumMenu::boxOpenedAt (at).getPosition();
    menuHoverItem = -1;

    // The menu covers whatever was hovered; nothing under it may look hot.
    hoverKnob = -1;
    hoverNode = -1;
    switchHover = false;
    hoverMenu (at);
}

void QuellorAudioProcessorEditor::closeMenu()
{
    menuOpen = false;
    menuHoverItem = -1;
    updateCursor();
}

void QuellorAudioProcessorEditor::hoverMenu (juce::Point<float> p)
{
    const auto item = SpectrumMenu::itemAt (menuTopLeft, p);
    menuHoverItem = SpectrumMenu::isEnabled (item, noiseLearner.isLearning()) ? item : -1;
    updateCursor();
}

void QuellorAudioProcessorEditor::pressOnOpenMenu (const juce::MouseEvent& event, juce::Point<float> p)
{
    // The press after the menu opened belongs to it: a left press on an item chooses it, a press
    // on the rest of its box changes nothing, and a press anywhere else only closes it (a right
    // press in the display opens it again there), as a click away from a menu does.
    if (SpectrumMenu::boxContains (menuTopLeft, p))
    {
        const auto item = SpectrumMenu::itemAt (menuTopLeft, p);

        if (event.mods.isLeftButtonDown() && SpectrumMenu::isEnabled (item, noiseLearner.isLearning()))
            chooseMenuItem (item);

        return;
    }

    closeMenu();

    if (asksForMenu (event, p))
        openMenu (p);
}

void QuellorAudioProcessorEditor::chooseMenuItem (int item)
{
    closeMenu();

    // The learner sets the nodes inside gestures of its own; none of the editor's may be open then.
    endGesture();

    if (item == SpectrumMenu::switchLanguage)
        setLanguage (language == Language::english ? Language::chinese : Language::english);
    else if (item == SpectrumMenu::stopLearning)
        noiseLearner.stop();
    else if (item == SpectrumMenu::resetCurve)
        noiseLearner.resetCurve();
    else
        noiseLearner.start (NoiseLearner::defaultSeconds, SpectrumMenu::marginDb (item));
}
