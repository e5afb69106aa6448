#pragma once

#include "dsp/GateGainComputer.h"
#include "editor/EditorLayout.h"
#include "editor/Language.h"
#include "processor/ParameterIds.h"

#include <array>

/** Everything a frame of the editor shows that can change: built on the message thread from
    the display state, the parameters and the pointer, and painted on the GL thread. The
    painters read nothing else, so what is compared to decide whether to draw is exactly
    what gets drawn. */
struct EditorFrame
{
    static constexpr int historyLength = 220;
    static constexpr int maxDisplayBins = 4096;
    static constexpr int thresholdKnob = 0;
    static constexpr int ratioKnob = 1;

    /** Each knob's parameter, normalised for the knob's angle and real for its value text. */
    std::array<float, EditorLayout::numKnobs> knobValues {};
    std::array<float, EditorLayout::numKnobs> knobRealValues {};
    std::array<float, ParameterIds::numDenoiseNodes> nodeDb {};
    bool denoiseEnabled = false;
    Language language = Language::chinese;

    float sampleRate = 0.0f;
    int latencySamples = 0;
    float levelDb = LevelMaths::displayFloorDb;
    float reductionDb = 0.0f;
    float gateFloorDb = GateGainComputer::noFloorDb;

    /** The meter histories, oldest first. */
    std::array<float, historyLength> inputHistoryDb {};
    std::array<float, historyLength> outputHistoryDb {};

    /** Only the first binCount entries of the three bin arrays mean anything. */
    int binCount = 0;
    std::array<float, maxDisplayBins> binHz {};
    std::array<float, maxDisplayBins> spectrumDb {};
    std::array<float, maxDisplayBins> gainDb {};

    /** The denoiser's tracked noise estimate per bin, shown while it tracks the noise. */
    bool noiseTracked = false;
    std::array<float, maxDisplayBins> noiseDb {};

    int hoverKnob = -1;
    int dragKnob = -1;
    int hoverNode = -1;
    int dragNode = -1;
    bool switchHover = false;
    bool switchPressed = false;

    /** The control that has the keyboard focus and shows its ring (see EditorControls), or -1. */
    int focusedControl = -1;

    /** The knob whose value is being typed (-1 for none), the text so far, and whether that
        text is still selected whole, so that the first key typed replaces it. */
    int entryKnob = -1;
    juce::String entryText;
    bool entrySelected = false;

    /** The spectrum display's menu: whether it is open, the top-left corner of its box and
        the item under the pointer (-1 for none). */
    bool menuOpen = false;
    juce::Point<float> menuTopLeft;
    int menuHoverItem = -1;

    /** A noise capture in progress, and its time left in whole tenths of a second, which is
        as finely as the display counts down (negative while it runs until stopped). */
    bool learning = false;
    int learningTenthsLeft = 0;

    /** The last capture varied far more than steady noise does; its curve was set all the same. */
    bool unsteadyCapture = false;

    float thresholdDb() const noexcept { return knobRealValues[thresholdKnob]; }
    float ratio() const noexcept { return knobRealValues[ratioKnob]; }

    /** True when painting this frame would show the same picture as painting other: every
        value is equal, levels to within a fraction of a display pixel. */
    bool looksLike (const EditorFrame& other) const;
};
