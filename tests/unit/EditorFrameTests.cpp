// What counts as a change worth a new frame.

#include <gtest/gtest.h>

#include "editor/EditorFrame.h"

#include <functional>

TEST (EditorFrame, OnlyChangesThatShowOnScreenMakeAFrameLookDifferent)
{
    // One row per change: a function that edits a frame, and whether the edited frame must still
    // pass as the one on screen.
    struct Case
    {
        const char* name;
        std::function<void (EditorFrame&)> change;
        bool looksTheSame;
    };

    // The first rows bracket the level tolerance: 0.0005 dB is ignored, 0.01 dB is not. Spectrum
    // entries count only below binCount, which is 32 here, so bin 40 may change freely while bins
    // 0 and 20 may not. Both ends of the history are covered, its oldest input value and its
    // newest output value.
    const Case cases[] {
        { "nothing", [] (EditorFrame&) {}, true },
        { "level by half a thousandth of a dB", [] (EditorFrame& f) { f.levelDb += 0.0005f; }, true },
        { "level by a hundredth of a dB", [] (EditorFrame& f) { f.levelDb += 0.01f; }, false },
        { "a bin past the valid count", [] (EditorFrame& f) { f.spectrumDb[40] = 0.0f; }, true },
        { "a valid bin's level", [] (EditorFrame& f) { f.spectrumDb[20] -= 1.0f; }, false },
        { "a valid bin's gain", [] (EditorFrame& f) { f.gainDb[0] = -3.0f; }, false },
        { "the number of bins", [] (EditorFrame& f) { f.binCount = 33; }, false },
        { "the oldest history value", [] (EditorFrame& f) { f.inputHistoryDb[0] = -20.0f; }, false },
        { "the newest output history value", [] (EditorFrame& f) { f.outputHistoryDb[EditorFrame::historyLength - 1] = -20.0f; }, false },
        { "a knob's value", [] (EditorFrame& f) { f.knobValues[3] = 0.25f; }, false },
        { "a node's level", [] (EditorFrame& f) { f.nodeDb[15] = -30.0f; }, false },
        { "the denoise switch", [] (EditorFrame& f) { f.denoiseEnabled = ! f.denoiseEnabled; }, false },
        { "the hovered node", [] (EditorFrame& f) { f.hoverNode = 4; }, false },
        { "the dragged knob", [] (EditorFrame& f) { f.dragKnob = 2; }, false },
        { "the switch being pressed", [] (EditorFrame& f) { f.switchPressed = true; }, false },
        { "the sample rate", [] (EditorFrame& f) { f.sampleRate = 44100.0f; }, false },
        { "the mean reduction", [] (EditorFrame& f) { f.reductionDb = -0.5f; }, false },
        { "the gate's floor", [] (EditorFrame& f) { f.gateFloorDb = -40.0f; }, false },
        { "the menu opening", [] (EditorFrame& f) { f.menuOpen = true; }, false },
        { "where the menu sits", [] (EditorFrame& f) { f.menuTopLeft.x += 1.0f; }, false },
        { "the menu item under the pointer", [] (EditorFrame& f) { f.menuHoverItem = 2; }, false },
        { "the capture ending", [] (EditorFrame& f) { f.learning = false; }, false },
        { "the countdown by a tenth", [] (EditorFrame& f) { f.learningTenthsLeft -= 1; }, false },
    };

    // The starting values are chosen so that the rows really change something. Bin 40 goes from
    // -50 to 0 and must still be ignored, and the capture has to be running with tenths left
    // before it can end or count down. A new row needs a start that differs from what it sets.
    EditorFrame shown;
    shown.binCount = 32;
    shown.sampleRate = 48000.0f;
    shown.spectrumDb.fill (-50.0f);
    shown.inputHistoryDb.fill (-80.0f);
    shown.outputHistoryDb.fill (-80.0f);
    shown.learning = true;
    shown.learningTenthsLeft = 24;

    for (const auto& c : cases)
    {
        // Each row edits its own copy, so changes do not add up and a failure points to the one
        // field named in the message.
        auto next = shown;
        c.change (next);
        EXPECT_EQ (next.looksLike (shown), c.looksTheSame) << c.name;
    }
}
