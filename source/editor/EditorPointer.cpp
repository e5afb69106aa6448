/*
 * Converts pointer events to canvas positions, finds what lies there and turns presses, drags and
 * wheel steps into parameter changes. mouseDown gives a press to the first taker in a fixed order:
 * open menu, open entry, value boxes, menu request, switch, knob, node. It records the last three
 * in switchPressed, dragKnob or dragNode, which mouseDrag follows and mouseUp clears. A knob or
 * node drag keeps one gesture open from press to release, while the switch, a double click and a
 * wheel step open and close theirs within one call. gestureParam holds the open one.
 */
#include "editor/QuellorAudioProcessorEditor.h"

#include "editor/Controls.h"
#include "editor/EditorLayout.h"
#include "editor/SpectrumDisplay.h"

namespace
{
    constexpr float nodePickRadius = 22.0f;

    // Canvas units of pointer travel that sweep a knob's whole range; horizontal travel counts less.
    constexpr float dragTravel = 240.0f;
    // 24 units upwards move a knob by 24 / 240 = 0.1 of its range, but with Shift by 24 / 900,
    // about 0.027.
    constexpr float fineDragTravel = 900.0f;
    constexpr float horizontalDragWeight = 0.35f;

    constexpr float wheelStepPerDelta = 0.08f;
    // At 0.08 per unit of delta, wheel movements below 0.00125 are ignored.
    constexpr float smallestWheelStep = 0.0001f;

    constexpr float switchOnThreshold = 0.5f;

    bool inside (const juce::Rectangle<float>& r, juce::Point<float> p)
    {
        return p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
    }
}

//==============================================================================
juce::Point<float> QuellorAudioProcessorEditor::toCanvas (juce::Point<float> position) const
{
    // The fit is worked out for the size times s, so the position is multiplied by s as well
    // before the offset and scale are taken out. With s = 2, an offset of 10 and a scale of 2.5, x
    // = 130 gives (260 - 10) / 2.5 = 100. A point beside the fitted canvas yields coordinates
    // outside it.
    const auto s = getDesktopScaleFactor();
    const auto fit = GLUi::fitCanvas (static_cast<float> (getWidth()) * s, static_cast<float> (getHeight()) * s);
    return { (position.x * s - fit.offsetX) / fit.scale, (position.y * s - fit.offsetY) / fit.scale };
}

int QuellorAudioProcessorEditor::knobAt (juce::Point<float> p) const
{
    // The hit circles are 64 across and the closest centres 108 apart, so they cannot overlap and
    // the first hit is the only one. Moving knobs closer together would make the lower index win.
    for (int knob = 0; knob < EditorLayout::numKnobs; ++knob)
        if (p.getDistanceFrom (EditorLayout::knobCentres[static_cast<size_t> (knob)]) <= EditorLayout::knobHitRadius)
            return knob;

    return -1;
}

juce::Point<float> QuellorAudioProcessorEditor::nodePosition (int node) const
{
    return SpectrumDisplay::nodePoint (node, getRealValue (nodeParameterId (node)));
}

int QuellorAudioProcessorEditor::nodeAt (juce::Point<float> p) const
{
    auto nearest = -1;
    // Starting from the pick radius makes it the limit as well: a node 22 or more away is never
    // taken. Between two at equal distance the lower index stays.
    auto nearestDistance = nodePickRadius;

    for (int node = 0; node < ParameterIds::numDenoiseNodes; ++node)
    {
        const auto distance = p.getDistanceFrom (nodePosition (node));

        if (distance < nearestDistance)
        {
            nearest = node;
            nearestDistance = distance;
        }
    }

    return nearest;
}

float QuellorAudioProcessorEditor::nodeDbFromY (float y)
{
    const auto& plot = EditorLayout::curvePlot;
    // The plot runs from y = 404 to 584, so y = 494 gives t = 0.5 and a level halfway up the span,
    // -40 dB. The clamp holds a drag that leaves the plot at its nearest edge.
    const auto t = juce::jlimit (0.0f, 1.0f, (plot.getBottom() - y) / plot.getHeight());
    return t * EditorLayout::levelSpanDb + LevelMaths::displayFloorDb;
}

juce::String QuellorAudioProcessorEditor::knobParameterId (int knob)
{
    switch (knob)
    {
    // The order matches EditorLayout::knobCentres, so the two have to change together. Any index
    // beyond 3 gives the range knob.
    case 0: return ParameterIds::threshold;
    case 1: return ParameterIds::ratio;
    case 2: return ParameterIds::attack;
    case 3: return ParameterIds::release;
    default: return ParameterIds::denoiseRange;
    }
}

juce::String QuellorAudioProcessorEditor::nodeParameterId (int node)
{
    // Nodes are counted from 0 here but from 1 in the parameter ids.
    return ParameterIds::denoiseNode (node + 1);
}

bool QuellorAudioProcessorEditor::isDenoiseEnabled() const
{
    return getRealValue (ParameterIds::denoiseEnabled) > switchOnThreshold;
}

float QuellorAudioProcessorEditor::getNormalisedValue (const juce::String& id) const
{
    if (auto* parameter = processorRef.parameters.getParameter (id))
        return parameter->getValue();

    return 0.0f;
}

float QuellorAudioProcessorEditor::getRealValue (const juce::String& id) const
{
    if (auto* parameter = processorRef.parameters.getParameter (id))
        return parameter->convertFrom0to1 (parameter->getValue());

    return 0.0f;
}

//==============================================================================
void QuellorAudioProcessorEditor::beginGesture (const juce::String& id)
{
    // Closes whatever gesture is still open, so each begin gets its end even if a caller forgot.
    // For an unknown id gestureParam stays null and the next endGesture does nothing.
    endGesture();

    if (auto* parameter = processorRef.parameters.getParameter (id))
    {
        parameter->beginChangeGesture();
        gestureParam = parameter;
    }
}

void QuellorAudioProcessorEditor::endGesture()
{
    if (gestureParam != nullptr)
    {
        gestureParam->endChangeGesture();
        gestureParam = nullptr;
    }
}

void QuellorAudioProcessorEditor::setKnobValue (int knob, float normalisedValue)
{
    // Opens no gesture; the caller must hold one around this call.
    if (auto* parameter = processorRef.parameters.getParameter (knobParameterId (knob)))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalisedValue));
}

void QuellorAudioProcessorEditor::setNodeDb (int node, float db)
{
    // The inverse of nodeDbFromY: -40 dB becomes 40 / 80 = 0.5. It normalises by the plot's span
    // and not through the parameter, so the node parameters must cover that same span linearly. As
    // with setKnobValue, the gesture is the caller's.
    const auto clamped = juce::jlimit (LevelMaths::displayFloorDb, 0.0f, db);

    if (auto* parameter = processorRef.parameters.getParameter (nodeParameterId (node)))
        parameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, (clamped - LevelMaths::displayFloorDb) / EditorLayout::levelSpanDb));
}

void QuellorAudioProcessorEditor::toggleDenoise()
{
    endGesture();
    beginGesture (ParameterIds::denoiseEnabled);

    const auto newValue = isDenoiseEnabled() ? 0.0f : 1.0f;

    if (auto* parameter = processorRef.parameters.getParameter (ParameterIds::denoiseEnabled))
        parameter->setValueNotifyingHost (newValue);

    endGesture();
}

void QuellorAudioProcessorEditor::updateCursor()
{
    // The menu comes first because it covers the controls. A node being dragged keeps the resize
    // cursor even when the pointer is no longer over it.
    if (menuOpen)
        setMouseCursor (menuHoverItem >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    else if (dragNode >= 0 || hoverNode >= 0)
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    else if (hoverKnob < 0 && ! switchHover)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    else
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

//==============================================================================
void QuellorAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    // What the pointer changed is shown at once, not at the next tick.
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };
    const auto p = toCanvas (event.position);

    if (menuOpen)
    {
        hoverMenu (p);
        return;
    }

    hoverKnob = knobAt (p);
    switchHover = inside (EditorLayout::denoiseSwitch, p);
    // The whole pick circle counts, also where it reaches past the plot's edges.
    hoverNode = isDenoiseEnabled() ? nodeAt (p) : -1;
    updateCursor();
}

void QuellorAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };
    hoverKnob = -1;
    hoverNode = -1;
    switchHover = false;
    // This calls updateCursor, which would keep the resize cursor for a node drag; the line after
    // it sets the normal one regardless.
    closeMenu();
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void QuellorAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };
    const auto p = toCanvas (event.position);

    if (menuOpen)
    {
        pressOnOpenMenu (event, p);
        return;
    }

    // A press on the value being typed leaves it be; a press anywhere else takes it.
    const auto valueBox = [p] (int knob) { return inside (Controls::valueBox (knob), p); };

    if (entryKnob >= 0 && valueBox (entryKnob))
        return;

    // Does not return: the press that takes the typed value goes on to do its own work below, such
    // as starting a drag.
    if (entryKnob >= 0)
        closeEntry (true);

    for (int knob = 0; knob < EditorLayout::numKnobs; ++knob)
    {
        // Tested before the knobs, and a right press falls through to the tests below.
        if (valueBox (knob) && ! event.mods.isPopupMenu())
        {
            openEntry (knob);
            return;
        }
    }

    if (asksForMenu (event, p))
    {
        openMenu (p);
        return;
    }

    if (inside (EditorLayout::denoiseSwitch, p))
    {
        // Only arms the switch. mouseUp toggles it if the pointer is still inside, so sliding off
        // before release cancels.
        switchPressed = true;
        return;
    }

    if (const auto knob = knobAt (p); knob >= 0)
    {
        dragKnob = knob;
        // The drag is always worked out from this value and the whole travel since the press.
        // Adding up single moves would lose those too small to change a snapped value.
        dragStartValue = getNormalisedValue (knobParameterId (knob));
        dragStartX = p.x;
        dragStartY = p.y;
        beginGesture (knobParameterId (knob));
        return;
    }

    if (! isDenoiseEnabled())
        return;

    if (const auto node = nodeAt (p); node >= 0)
    {
        dragNode = node;
        beginGesture (nodeParameterId (node));
        // The node jumps to the pointer's height on the press itself, before any drag; hence the
        // gesture must already be open.
        setNodeDb (node, nodeDbFromY (p.y));
    }
}

void QuellorAudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };
    if (switchPressed)
        return;

    const auto p = toCanvas (event.position);

    if (const auto knob = dragKnob; knob >= 0)
    {
        const auto travel = event.mods.isShiftDown() ? fineDragTravel : dragTravel;
        // From 0.5, a move of 20 right and 48 up gives (20 * 0.35 + 48) / 240, about 0.229, so the
        // knob stands at 0.729. Canvas y grows downwards, which is why the vertical difference is
        // taken the other way round.
        setKnobValue (knob, dragStartValue + ((p.x - dragStartX) * horizontalDragWeight + (dragStartY - p.y)) / travel);
    }
    else if (const auto node = dragNode; node >= 0)
    {
        setNodeDb (node, nodeDbFromY (p.y));
    }
}

void QuellorAudioProcessorEditor::mouseUp (const juce::MouseEvent& event)
{
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };
    if (switchPressed)
    {
        switchPressed = false;

        if (inside (EditorLayout::denoiseSwitch, toCanvas (event.position)))
            toggleDenoise();
    }

    if (dragKnob >= 0)
    {
        dragKnob = -1;
        endGesture();
    }

    if (dragNode >= 0)
    {
        dragNode = -1;
        endGesture();
    }
}

void QuellorAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };
    const auto knob = knobAt (toCanvas (event.position));

    if (knob < 0)
        return;

    beginGesture (knobParameterId (knob));

    auto* parameter = processorRef.parameters.getParameter (knobParameterId (knob));
    setKnobValue (knob, parameter != nullptr ? parameter->getDefaultValue() : 0.0f);
    endGesture();
}

void QuellorAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const juce::ScopeGuard showChange { [this] { publishFrame(); } };
    const auto knob = knobAt (toCanvas (event.position));

    if (knob < 0)
        return;

    // A wheel that reports only sideways movement still turns the knob.
    const auto delta = juce::exactlyEqual (wheel.deltaY, 0.0f) ? wheel.deltaX : wheel.deltaY;
    const auto step = delta * wheelStepPerDelta;

    // Returns before the gesture opens, so tiny movements leave no empty steps in the host.
    if (std::abs (step) < smallestWheelStep)
        return;

    beginGesture (knobParameterId (knob));
    // Each event adds to the current value, as a wheel has no press to measure from: a delta of
    // 0.25 adds 0.02.
    setKnobValue (knob, getNormalisedValue (knobParameterId (knob)) + step);
    endGesture();
}
