#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/ControlTarget.h"
#include "editor/EditorFrame.h"
#include "editor/EditorSettings.h"
#include "editor/FrameExchange.h"
#include "processor/QuellorAudioProcessor.h"
#include "renderer/GLUi.h"

#include <memory>

/** The plug-in's window, 860 x 638 at 100 % and scalable by the host from 75 % to 200 %,
    drawn entirely through its GLUi.

    Threads: construction, destruction, the timer, the pointer handlers and
    paint run on the message thread; the frame routines and the painters run on
    the renderer's GL thread. The message thread gathers what a frame shows into
    an EditorFrame and hands it over whole, and asks for a frame only when that
    picture differs from the last one handed over; the GL thread paints from the
    frame alone and never touches the processor or its parameters.
*/
class QuellorAudioProcessorEditor final : public juce::AudioProcessorEditor,
                                          public juce::Timer,
                                          private ControlTarget::Owner
{
public:
    explicit QuellorAudioProcessorEditor (QuellorAudioProcessor&);

    /** Remembers what the user chose (the language) in settingsFile instead of the user's own
        file, so that a test leaves the user's settings alone. */
    QuellorAudioProcessorEditor (QuellorAudioProcessor&, const juce::File& settingsFile);

    /** Builds its renderer from other program sources, so that a test can see what a
        driver that cannot link them shows. */
    QuellorAudioProcessorEditor (QuellorAudioProcessor&, const GLUi::ProgramSources& programSources,
                                 const juce::File& settingsFile = EditorSettings::defaultFile());

    ~QuellorAudioProcessorEditor() override;

    //==============================================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Keys that reach the editor itself rather than a focused control: Escape closes the menu,
        and a value being typed takes everything. */
    bool keyPressed (const juce::KeyPress&) override;

    /** Lays the controls' keyboard and accessibility stand-ins over the controls. */
    void resized() override;

    /** Draws only the notice shown when the renderer started but could not build its programs. */
    void paint (juce::Graphics&) override;

    /** Copies the processor's meters and spectrum into the display state, 60 times a second. */
    void timerCallback() override;

    /** Whether the renderer copies the unchanging chrome from its cache or paints it in every
        frame; both must show the same picture. */
    void setStaticLayerCaching (bool shouldCache);

    //==============================================================================
    static constexpr int historyLength = EditorFrame::historyLength;
    static constexpr int maxDisplayBins = EditorFrame::maxDisplayBins;

    /** Every fixed text any painter draws, in both languages, gathered from the painters so that
        the glyph atlas holds each of their characters. */
    static juce::StringArray glyphTexts();

    /** Pointer position in the editor's logical pixels to canvas units. */
    juce::Point<float> toCanvas (juce::Point<float> position) const;

    int knobAt (juce::Point<float> p) const;
    juce::Point<float> nodePosition (int node) const;

    /** The node nearest to p among those closer than the pick radius; the lower index wins a tie. */
    int nodeAt (juce::Point<float> p) const;

    static float nodeDbFromY (float y);
    static juce::String knobParameterId (int knob);
    static juce::String nodeParameterId (int node);

    bool isDenoiseEnabled() const;
    float getNormalisedValue (const juce::String& id) const;

    /** The real value of a parameter, 0 when the tree does not know it. */
    float getRealValue (const juce::String& id) const;

    juce::String formatKnobValue (int knob) const;

    /** The stand-in for a control (see EditorControls) that takes its keyboard focus and
        speaks for it to assistive technology. */
    ControlTarget& getControlTarget (int control) const { return *controlTargets[static_cast<size_t> (control)]; }

    /** Where knob `knob`'s value text lies: a click there types a new value. */
    static juce::Rectangle<float> knobValueBox (int knob);

    Language getLanguage() const noexcept { return language; }

    /** Shows every text in this language from the next frame on and remembers it for the user. */
    void setLanguage (Language newLanguage);

    //==============================================================================
    /** The picture last handed to the renderer (message thread). */
    const EditorFrame& getShownFrame() const noexcept { return *shownFrame; }

    /** How many texts the painters drew with characters that the glyph atlas lacks (drawn blank). */
    int getTextsWithMissingGlyphs() const noexcept { return ui.getTextsWithMissingGlyphs(); }

    /** How many frames the renderer has completed since the editor opened. */
    int getFramesRendered() const noexcept { return ui.getFramesCompleted(); }

private:
    // The frame routines (GL thread); the painters they call live in a file per group.
    static void renderStaticLayer (GLUi&);
    void renderEditor (GLUi&);

    /** Message thread: gathers what a frame shows and asks for one if that has changed. */
    void publishFrame();

    // Parameter editing (message thread), always inside the one open gesture.
    void beginGesture (const juce::String& id);
    void endGesture();
    void setKnobValue (int knob, float normalisedValue);
    void setNodeDb (int node, float db);
    void toggleDenoise();
    void updateCursor();

    // The keyboard, typed values and the controls' stand-ins (message thread).
    bool keyPressedOn (int control, const juce::KeyPress& key) override;
    void controlFocusChanged() override;
    double getControlValue (int control) const override;
    juce::String getControlValueText (int control) const override;
    juce::AccessibilityValueInterface::AccessibleValueRange getControlRange (int control) const override;
    void setControlValue (int control, double value) override;
    void setControlValueFromText (int control, const juce::String& text) override;
    void pressControl (int control) override;

    static juce::String controlParameterId (int control);
    bool stepKnob (int knob, const juce::KeyPress& key);
    bool stepNode (int node, const juce::KeyPress& key);
    bool stepSwitch (const juce::KeyPress& key);
    void editInOneGesture (const juce::String& id, float normalisedValue);
    void openEntry (int knob);
    void closeEntry (bool commit);
    bool entryKeyPressed (const juce::KeyPress& key);
    void nameControls();
    int focusedControl() const;

    // The spectrum display's menu (message thread).
    static bool asksForMenu (const juce::MouseEvent& event, juce::Point<float> p);
    void openMenu (juce::Point<float> at);
    void closeMenu();
    void hoverMenu (juce::Point<float> p);
    void pressOnOpenMenu (const juce::MouseEvent& event, juce::Point<float> p);
    void chooseMenuItem (int item);

    void readPreparedSetUp();
    void followSavedSize();
    void tellOfValueChanges (const EditorFrame& before, const EditorFrame& now);
    void refreshSpectrum();
    bool renderingFailed() const;

    // Read-only: the editor edits parameters through their change gestures and reads the
    // rest of the processor through its published view, never its audio-thread state.
    const QuellorAudioProcessor& processorRef;

    // Learning is commanded from the menu as parameters are edited from the pointer; the
    // editor reads back only whether a capture runs and how long it has left.
    NoiseLearner& noiseLearner;

    // The size the user left the editor at, which the processor saves with the project.
    SavedEditorSize& savedSize;

    GLUi ui;
    juce::RangedAudioParameter* gestureParam = nullptr;

    EditorSettings settings;
    Language language = Language::chinese;

    // The pointer state, kept by the handlers and copied into each frame.
    int hoverKnob = -1;
    int dragKnob = -1;
    float dragStartValue = 0.0f;
    float dragStartX = 0.0f;
    float dragStartY = 0.0f;
    int hoverNode = -1;
    int dragNode = -1;
    bool switchHover = false;
    bool switchPressed = false;

    int entryKnob = -1;
    juce::String entryText;
    bool entrySelected = false;

    std::vector<std::unique_ptr<ControlTarget>> controlTargets;

    bool menuOpen = false;
    juce::Point<float> menuTopLeft;
    int menuHoverItem = -1;

    // Message thread: the frame being gathered, which also holds the smoothed levels and the
    // histories the timer keeps, and the one last handed over, to compare with.
    std::unique_ptr<EditorFrame> gatheredFrame = std::make_unique<EditorFrame>();
    std::unique_ptr<EditorFrame> shownFrame;
    std::unique_ptr<FrameExchange<EditorFrame>> frames = std::make_unique<FrameExchange<EditorFrame>>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuellorAudioProcessorEditor)
};
