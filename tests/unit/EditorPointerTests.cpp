// Pointer editing on a real editor with synthesised mouse events, watching the parameter
// values and the change gestures a host would receive.

#include "EditorTestSupport.h"

#include "dsp/SpectralDenoiser.h"

#include <cmath>

namespace
{
    // The fixture opens the editor at its default size, where event positions and layout units
    // coincide, so these points can be passed to the mouse helpers as they stand.
    const juce::Point<float> thresholdKnob { 668.0f, 158.0f };
    const juce::Point<float> ratioKnob { 776.0f, 158.0f };
    const juce::Point<float> switchCentre { 764.0f, 361.0f };

    // Half a step of the 0.1 dB grid of an 80 dB range, in normalised units.
    constexpr float snapTolerance = 0.05f / 80.0f + 1.0e-6f;

    // Where node i sits with every node at its default of -60 dB, computed independently in double.
    juce::Point<float> defaultNodePosition (int node)
    {
        // The frequency axis is logarithmic over two decades: 100 Hz gives t = 0 and x = 50, 1 kHz
        // gives 0.5 and 312, 10 kHz gives 1 and 574.
        const auto t = std::log (static_cast<double> (nodeFrequencies[static_cast<size_t> (node)]) / 100.0) / std::log (100.0);
        // The plot's 180 units of height span 80 dB from the floor at y = 584. A level of -60 dB
        // is 20 dB above the floor, so it sits 45 units up, at y = 539.
        return { static_cast<float> (50.0 + 524.0 * t), static_cast<float> (584.0 - 180.0 * 20.0 / 80.0) };
    }
}

using EditorPointer = EditorTest;

TEST_F (EditorPointer, KnobDragFollowsTravelOver240UnitsOr900WithShiftInsideOneGesture)
{
    struct Case
    {
        juce::ModifierKeys mods;
        double expected;
    };

    // The drag goes 100 units right and 60 up yet counts as 95, which fits sideways travel
    // weighted at 0.35. From the middle of the range that ends at about 0.896, or 0.606 with
    // shift.
    for (const auto& c : { Case { {}, 0.5 + 95.0 / 240.0 }, Case { juce::ModifierKeys::shiftModifier, 0.5 + 95.0 / 900.0 } })
    {
        // Puts the knob back at 0.5 so that the shift case doesn't start where the plain one
        // ended. This opens no gesture, but the counter runs on across cases, hence the baseline
        // below.
        setRealValue ("threshold", -40.0f);
        const auto beginsBefore = gestures.begins;

        press (thresholdKnob);
        EXPECT_EQ (gestures.begins, beginsBefore + 1);
        EXPECT_EQ (gestures.open, 1);

        // The press carried no modifier, so shift on the drag event alone has to select the finer
        // travel.
        drag (thresholdKnob + juce::Point<float> (100.0f, -60.0f), c.mods);
        EXPECT_NEAR (parameter ("threshold").getValue(), c.expected, snapTolerance);

        release (thresholdKnob + juce::Point<float> (100.0f, -60.0f));
        EXPECT_EQ (gestures.begins, beginsBefore + 1);
        EXPECT_EQ (gestures.open, 0);
    }
}

TEST_F (EditorPointer, KnobDraggedFarUpAndBackEndsAtItsStartValue)
{
    press (thresholdKnob);
    // 300 units up asks for 0.5 + 300 / 240 = 1.75, which is held at 1.
    drag (thresholdKnob + juce::Point<float> (0.0f, -300.0f));
    EXPECT_FLOAT_EQ (parameter ("threshold").getValue(), 1.0f);

    // Back at the press point the travel is zero, so the start value must return exactly. If each
    // move were added to the clamped value instead, coming down 300 units from 1 would end at the
    // bottom of the range.
    drag (thresholdKnob);
    EXPECT_FLOAT_EQ (realValue ("threshold"), -40.0f);
    release (thresholdKnob);
    EXPECT_EQ (gestures.begins, 1);
}

TEST_F (EditorPointer, KnobHitRadiusIncludes32UnitsButNot32Point01)
{
    // 776 + 32 is exact in float, so this point tests the inclusive edge without rounding. The
    // result is the knob's index, 1 for the ratio.
    EXPECT_EQ (editor->knobAt (ratioKnob + juce::Point<float> (32.0f, 0.0f)), 1);
    EXPECT_EQ (editor->knobAt (ratioKnob + juce::Point<float> (0.0f, -32.01f)), -1);

    press (ratioKnob + juce::Point<float> (32.01f, 0.0f));
    release (ratioKnob + juce::Point<float> (32.01f, 0.0f));
    EXPECT_EQ (gestures.begins, 0);

    press (ratioKnob + juce::Point<float> (-32.0f, 0.0f));
    EXPECT_EQ (gestures.begins, 1);
    release (ratioKnob);
}

TEST_F (EditorPointer, NodeDragIsClampedToThePlotBetween404And584)
{
    const auto node = 5;
    const auto start = defaultNodePosition (node);
    // Nodes are counted from 0 but parameter ids from 1, so node 5 belongs to denoiseNode6Db.
    const auto id = "denoiseNode6Db";

    EXPECT_NEAR (editor->nodePosition (node).x, start.x, 1.0e-3f);
    EXPECT_NEAR (editor->nodePosition (node).y, start.y, 1.0e-3f);

    press (start);
    EXPECT_EQ (gestures.begins, 1);

    struct Case
    {
        float y;
        float db;
    };

    // The two ends come first, then points beyond them that must give the same levels. The middle
    // comes last, to show that an overshoot leaves no offset behind.
    for (const auto& c : { Case { 404.0f, 0.0f }, Case { 584.0f, -80.0f }, Case { 380.0f, 0.0f }, Case { 600.0f, -80.0f },
                           Case { 494.0f, -40.0f } })
    {
        // Going 40 units sideways passes the neighbouring node, which is about 35 away, yet the
        // grabbed node must keep following the pointer's height.
        drag ({ start.x + 40.0f, c.y });
        EXPECT_NEAR (realValue (id), c.db, 0.051f) << "y " << c.y;
    }

    release ({ start.x, 494.0f });
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (EditorPointer, NodePressJumpsTheNodeToThePointerHeight)
{
    const auto start = defaultNodePosition (9);
    // 18 units is inside the pick radius and worth 18 * 80 / 180 = 8 dB, so the press alone, with
    // no drag, must set -52 dB.
    press (start + juce::Point<float> (0.0f, -18.0f));
    EXPECT_NEAR (realValue ("denoiseNode10Db"), -60.0f + 18.0f * 80.0f / 180.0f, 0.051f);
    release (start);
}

TEST_F (EditorPointer, EqualDistancesPickTheLowerNode)
{
    // An exact tie needs a neighbouring pair whose midpoint is itself a float; on the nodes' own
    // line the distances are then exact differences of floats and equal to the last bit.
    auto lower = -1;
    juce::Point<float> midpoint;

    for (int node = 6; node < 13 && lower < 0; ++node)
    {
        const auto a = editor->nodePosition (node);
        const auto b = editor->nodePosition (node + 1);
        const auto exactMidpoint = (static_cast<double> (a.x) + static_cast<double> (b.x)) / 2.0;

        // The midpoint qualifies only if it survives the round trip through float; a rounded one
        // would lie nearer to one node and there would be no tie.
        if (juce::exactlyEqual (static_cast<double> (static_cast<float> (exactMidpoint)), exactMidpoint))
        {
            lower = node;
            midpoint = { static_cast<float> (exactMidpoint), a.y };
        }
    }

    // Without a suitable pair the index stays -1, and the checks below would have nothing to test.
    ASSERT_GE (lower, 0);
    const auto a = editor->nodePosition (lower);
    const auto b = editor->nodePosition (lower + 1);
    ASSERT_TRUE (juce::exactlyEqual (midpoint.getDistanceFrom (a), midpoint.getDistanceFrom (b)));
    ASSERT_LT (midpoint.getDistanceFrom (a), 22.0f);

    EXPECT_EQ (editor->nodeAt (midpoint), lower);
    // Half a unit to the right is enough to make the upper node the nearer one.
    EXPECT_EQ (editor->nodeAt (midpoint + juce::Point<float> (0.5f, 0.0f)), lower + 1);

    press (midpoint);
    // The index recorded when the gesture began shows which node the press really grabbed.
    EXPECT_EQ (gestures.lastIndex, parameter (QuellorAudioProcessorEditor::nodeParameterId (lower)).getParameterIndex());
    release (midpoint);
}

TEST_F (EditorPointer, PressesFarFromEveryNodeOrWithDenoisingOffStartNothing)
{
    const juce::Point<float> emptyCorner { 60.0f, 414.0f };
    press (emptyCorner);
    release (emptyCorner);
    EXPECT_EQ (gestures.begins, 0);

    const auto node = defaultNodePosition (3);
    // Shows first that this point does hit the node, so the misses below can only come from
    // denoising being off.
    move (node);
    EXPECT_EQ (editor->getShownFrame().hoverNode, 3);

    setRealValue ("denoiseEnabled", 0.0f);
    move (node);
    EXPECT_EQ (editor->getShownFrame().hoverNode, -1);

    // 20 units above the node is still within reach, so with denoising on this press would grab it
    // and change its level.
    press (node + juce::Point<float> (0.0f, -20.0f));
    drag (node + juce::Point<float> (0.0f, -60.0f));
    release (node);
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_FLOAT_EQ (realValue ("denoiseNode4Db"), -60.0f);
}

TEST_F (EditorPointer, SwitchTogglesOnlyWhenReleasedInsideWithOneShortGesture)
{
    // Pressed inside but released outside, the click is abandoned.
    press (switchCentre);
    drag ({ 600.0f, 300.0f });
    release ({ 600.0f, 300.0f });
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (editor->isDenoiseEnabled());

    press (switchCentre);
    EXPECT_EQ (gestures.begins, 0);
    // The release may land elsewhere on the switch, here 50 units right of its centre. The gesture
    // opens and closes within the release, as the zero count just before it shows.
    release (switchCentre + juce::Point<float> (50.0f, 0.0f));
    EXPECT_FALSE (editor->isDenoiseEnabled());
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    press (switchCentre);
    release (switchCentre);
    EXPECT_TRUE (editor->isDenoiseEnabled());
    EXPECT_EQ (gestures.begins, 2);
}

TEST_F (EditorPointer, WheelStepsAKnobBy0Point02PerQuarterDetent)
{
    struct Case
    {
        float deltaX, deltaY, change;
        juce::Point<float> where;
    };

    // In turn: a vertical step, a horizontal step the other way, a step away from the knobs, and
    // one too small to reach the next 0.1 dB value. The last two must not open a gesture either.
    for (const auto& c : { Case { 0.0f, 0.25f, 0.02f, thresholdKnob }, Case { -0.25f, 0.0f, -0.02f, thresholdKnob },
                           Case { 0.0f, 0.25f, 0.0f, { 400.0f, 30.0f } }, Case { 0.0f, 0.001f, 0.0f, thresholdKnob } })
    {
        setRealValue ("threshold", -40.0f);
        const auto beginsBefore = gestures.begins;

        juce::MouseWheelDetails wheel {};
        wheel.deltaX = c.deltaX;
        wheel.deltaY = c.deltaY;
        editor->mouseWheelMove (event (c.where), wheel);

        EXPECT_NEAR (parameter ("threshold").getValue(), 0.5f + c.change, snapTolerance);
        EXPECT_EQ (gestures.begins - beginsBefore, std::abs (c.change) > 0.0f ? 1 : 0);
    }
}

TEST_F (EditorPointer, DoubleClickResetsAKnobToItsDefault)
{
    setRealValue ("ratio", 55.0f);
    // Sent without the presses that would come before it, so the one gesture counted belongs to
    // the reset.
    editor->mouseDoubleClick (event (ratioKnob, {}, 2));
    EXPECT_FLOAT_EQ (realValue ("ratio"), 10.0f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    editor->mouseDoubleClick (event ({ 400.0f, 30.0f }, {}, 2));
    EXPECT_EQ (gestures.begins, 1);
}

TEST_F (EditorPointer, ClosingTheEditorMidDragEndsTheGesture)
{
    press (thresholdKnob);
    drag (thresholdKnob + juce::Point<float> (0.0f, -30.0f));
    EXPECT_EQ (gestures.open, 1);

    // The counter is still listening to the processor while the editor is destroyed, so it sees
    // the gesture end. The fixture's own reset afterwards finds a null pointer and does nothing.
    editor.reset();
    EXPECT_EQ (gestures.open, 0);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (EditorPointer, HoverFollowsTheKnobsAndClearsOnExit)
{
    move (ratioKnob);
    EXPECT_EQ (editor->getShownFrame().hoverKnob, 1);

    editor->mouseExit (event ({ -5.0f, -5.0f }));
    EXPECT_EQ (editor->getShownFrame().hoverKnob, -1);
}

TEST_F (EditorPointer, EveryNodeIsHitOverItsWholeCircleAtThePlotsEdgesAndAtEitherEndOfItsRange)
{
    // Neighbours lie 35 units apart, so within 12 units (the lit node's halo) a node is the nearest.
    constexpr float reach = 12.0f;
    const auto pi = juce::MathConstants<float>::pi;

    // At the floor the lower part of each circle leaves the plot, at 0 dB the upper part does; -60
    // dB is the default between them.
    for (const auto level : { -80.0f, -60.0f, 0.0f })
    {
        for (int node = 0; node < 16; ++node)
            setRealValue (QuellorAudioProcessorEditor::nodeParameterId (node), level);

        for (int node = 0; node < 16; ++node)
        {
            const auto centre = editor->nodePosition (node);

            for (int step = 0; step < 8; ++step)
            {
                const auto angle = static_cast<float> (step) * pi / 4.0f;
                move (centre + juce::Point<float> (std::cos (angle), std::sin (angle)) * reach);
                EXPECT_EQ (editor->getShownFrame().hoverNode, node) << "level " << level << ", " << step * 45 << " degrees";
            }
        }

        // A press on the part of a node's circle outside the plot grabs it too.
        const auto below = editor->nodePosition (15) + juce::Point<float> (reach, reach);
        // 12 units right and 12 down is about 17 from the centre, still within the pick radius.
        // The press also moves the node, which the next round undoes by setting all levels again.
        press (below);
        EXPECT_EQ (gestures.lastIndex, parameter (QuellorAudioProcessorEditor::nodeParameterId (15)).getParameterIndex());
        release (below);
    }

    // Past the pick radius nothing is hit.
    move (editor->nodePosition (0) + juce::Point<float> (0.0f, 22.5f));
    EXPECT_EQ (editor->getShownFrame().hoverNode, -1);
}
