/*
 * Gathers what the editor shows and hands it to the renderer as whole frames. Each timer tick
 * reads meters and spectrum into gatheredFrame; publishFrame adds parameters and pointer state
 * and, if the result looks different from shownFrame, copies it into frames and asks for a
 * repaint. The render callbacks draw from frames->latest(), not from the editor's own members.
 * ControlTarget components lie over the drawn controls and are told when their values change. If
 * rendering has started but isn't ready, ordinary component painting shows a notice instead.
 */
#include "editor/QuellorAudioProcessorEditor.h"

#include "editor/Chrome.h"
#include "editor/Controls.h"
#include "editor/EditorLayout.h"
#include "editor/GateDisplay.h"
#include "editor/SpectrumDisplay.h"
#include "editor/SpectrumMenu.h"

#include "shaders/ShapeFragment.glsl.h"
#include "shaders/ShapeVertex.glsl.h"
#include "shaders/TextFragment.glsl.h"
#include "shaders/TextVertex.glsl.h"

#include <algorithm>
#include <limits>
#include <cmath>

namespace
{
    constexpr int refreshRateHz = 60;

    // Share of the old value kept per tick, so the smoothing speed depends on refreshRateHz: at
    // 0.55 about 5 % of a jump is left after five ticks, roughly 83 ms at 60 Hz.
    constexpr float displayBlend = 0.55f;
    constexpr float reductionBlend = 0.5f;
    // Smoothed gain only creeps towards 0 dB, so a cutoff is needed: a bin released from -1 dB
    // stops counting after six ticks, at about -0.028 dB.
    constexpr float countedGainDb = -0.05f;
    constexpr float reductionLowHz = 100.0f;
    constexpr float reductionHighHz = 10000.0f;

    // A capture's time left counts down in tenths, rounded up so that it never reads 0.0 s
    // while it runs; the slack keeps a float such as 2.4 from reading 2.5.
    constexpr float tenthsPerSecond = 10.0f;
    constexpr float tenthsRoundingSlack = 0.001f;

    // 0.05 s gives ceil (0.499) = 1 and 2.41 s gives ceil (24.099) = 25. A negative time becomes
    // -1, which stays apart from the 0 that publishFrame sets when nothing is being learned.
    int tenthsLeftOf (float secondsLeft)
    {
        if (secondsLeft < 0.0f)
            return -1;

        return static_cast<int> (std::ceil (secondsLeft * tenthsPerSecond - tenthsRoundingSlack));
    }

    /** Drops the oldest entry of a history kept oldest first and appends the newest. */
    template <typename History>
    void append (History& history, float newest)
    {
        // Rotation carries the oldest entry to the back, where the next line overwrites it: 1 2 3
        // with 4 becomes 2 3 1, then 2 3 4. The history must not be empty.
        std::rotate (history.begin(), history.begin() + 1, history.end());
        history.back() = newest;
    }
}

juce::StringArray QuellorAudioProcessorEditor::glyphTexts()
{
    juce::StringArray texts;

    for (const auto& painterTexts : { Chrome::texts(), GateDisplay::texts(), SpectrumDisplay::texts(), Controls::texts(),
                                      SpectrumMenu::texts() })
        texts.addArray (painterTexts);

    return texts;
}

QuellorAudioProcessorEditor::QuellorAudioProcessorEditor (QuellorAudioProcessor& p)
    : QuellorAudioProcessorEditor (p, EditorSettings::defaultFile())
{
}

QuellorAudioProcessorEditor::QuellorAudioProcessorEditor (QuellorAudioProcessor& p, const juce::File& settingsFile)
    : QuellorAudioProcessorEditor (p, GLUi::ProgramSources { ShaderSources::ShapeVertex, ShaderSources::ShapeFragment, ShaderSources::TextVertex, ShaderSources::TextFragment },
                                   settingsFile)
{
}

// The other two constructors end up here. Members are initialised in the order the class declares
// them, not in the order of this list, so settings has to be declared before language, which reads
// from it.
QuellorAudioProcessorEditor::QuellorAudioProcessorEditor (QuellorAudioProcessor& p, const GLUi::ProgramSources& programSources,
                                                          const juce::File& settingsFile)
    : AudioProcessorEditor (p),
      processorRef (p),
      noiseLearner (p.getNoiseLearner()),
      savedSize (p.getSavedEditorSize()),
      ui (programSources),
      settings (settingsFile),
      language (settings.getLanguage())
{
    auto& frame = *gatheredFrame;
    // refreshSpectrum blends from the values in the frame, so starting at the floor lets the curve
    // rise from the bottom instead of falling from 0 dB.
    frame.inputHistoryDb.fill (LevelMaths::displayFloorDb);
    frame.outputHistoryDb.fill (LevelMaths::displayFloorDb);
    frame.spectrumDb.fill (LevelMaths::displayFloorDb);
    frame.levelDb = LevelMaths::displayFloorDb;
    readPreparedSetUp();

    setOpaque (true);
    setWantsKeyboardFocus (true);
    setFocusContainerType (FocusContainerType::keyboardFocusContainer);
    setTitle ("Tarvelo");

    for (int control = 0; control < EditorControls::numControls; ++control)
    {
        controlTargets.push_back (std::make_unique<ControlTarget> (static_cast<ControlTarget::Owner&> (*this), control));
        addAndMakeVisible (*controlTargets.back());
    }

    nameControls();

    // Glyph texts, callbacks and a first frame are all in place before attachTo, since rendering
    // can begin on another thread from then on.
    ui.setGlyphTexts (glyphTexts());
    ui.onRenderStaticLayer = renderStaticLayer;
    ui.onRender = [this] (GLUi& g) { renderEditor (g); };
    publishFrame();
    ui.attachTo (*this);

    // Read before the limits are set, which resize the editor on their own.
    const auto size = savedSize.isEmpty() ? juce::Point<int> (EditorLayout::editorWidth, EditorLayout::editorHeight)
                                          : EditorLayout::sizeForWidth (savedSize.get().x);
    const auto smallest = EditorLayout::sizeForWidth (0);
    const auto largest = EditorLayout::sizeForWidth (std::numeric_limits<int>::max());

    setResizable (true, false);
    setResizeLimits (smallest.x, smallest.y, largest.x, largest.y);
    getConstrainer()->setFixedAspectRatio (static_cast<double> (EditorLayout::editorWidth) / EditorLayout::editorHeight);
    // Needs the control targets to exist, as resized() places them. The timer follows last, so the
    // first tick finds a finished editor.
    setSize (size.x, size.y);
    startTimerHz (refreshRateHz);
}

QuellorAudioProcessorEditor::~QuellorAudioProcessorEditor()
{
    stopTimer();

    // The render thread must be gone before the callback is cleared: it may be calling it right now.
    ui.detach();
    ui.onRender = nullptr;
    ui.onRenderStaticLayer = nullptr;

    endGesture();
}

//==============================================================================
void QuellorAudioProcessorEditor::timerCallback()
{
    auto& frame = *gatheredFrame;
    append (frame.inputHistoryDb, processorRef.getInputMeterDb());
    append (frame.outputHistoryDb, processorRef.getOutputMeterDb());
    frame.levelDb = processorRef.getInputLevelDb();
    readPreparedSetUp();

    refreshSpectrum();
    followSavedSize();
    publishFrame();

    if (renderingFailed())
    {
        ui.enableComponentPainting();
        repaint();
    }
}

void QuellorAudioProcessorEditor::followSavedSize()
{
    // A project restored while the editor is open brings the size it was saved with.
    if (savedSize.isEmpty() || savedSize.get() == juce::Point<int> (getWidth(), getHeight()))
        return;

    // Only the saved width counts here; the height is worked out from it. When this changes the
    // size, resized() writes the result to savedSize, so the next tick finds both equal.
    const auto size = EditorLayout::sizeForWidth (savedSize.get().x);
    setSize (size.x, size.y);
}

void QuellorAudioProcessorEditor::readPreparedSetUp()
{
    gatheredFrame->sampleRate = static_cast<float> (processorRef.getPreparedSampleRate());
    gatheredFrame->latencySamples = processorRef.getPreparedLatencySamples();
}

// Smooths the denoiser's published bins into the frame and averages the attenuation for the meter.
// The smoothing works on decibel values: a bin shown at -60 with a new reading of -40 moves to -60
// * 0.55 - 40 * 0.45 = -51. Entries past binCount keep old values, so a reader has to stop there.
void QuellorAudioProcessorEditor::refreshSpectrum()
{
    auto& frame = *gatheredFrame;
    const auto& feed = processorRef.getDenoiser();

    // numPublishedBins stays 0 until the first prepare, so nothing is read from an unprepared denoiser.
    const auto n = juce::jmin (feed.numPublishedBins.load(), maxDisplayBins, static_cast<int> (feed.spectrumDb.size()));
    const auto rate = static_cast<float> (feed.sampleRate.load());
    // At least 1, since it divides the bin frequency below: at 48000 Hz and a size of 2048, bin 10
    // lies at 234.375 Hz.
    const auto fftSize = static_cast<float> (juce::jmax (1, feed.fftSize.load()));

    auto sum = 0.0f;
    auto count = 0;
    const auto tracked = feed.noiseTracked.load();

    // The estimate starts from where the last one was shown, or from the feed when it appears.
    const auto noiseBlend = tracked && frame.noiseTracked ? displayBlend : 0.0f;
    // Has to follow noiseBlend, which looks at the flag of the tick before; set earlier, it would
    // let a new estimate blend with leftover noiseDb values.
    frame.noiseTracked = tracked;

    for (int k = 0; k < n; ++k)
    {
        const auto i = static_cast<size_t> (k);
        const auto hz = rate * static_cast<float> (k) / fftSize;
        frame.binHz[i] = hz;
        frame.spectrumDb[i] = frame.spectrumDb[i] * displayBlend + feed.spectrumDb[i].load (std::memory_order_relaxed) * (1.0f - displayBlend);

        const auto gain = frame.gainDb[i] * displayBlend + feed.gainDb[i].load (std::memory_order_relaxed) * (1.0f - displayBlend);
        frame.gainDb[i] = gain;

        if (tracked)
            frame.noiseDb[i] = frame.noiseDb[i] * noiseBlend + feed.noiseDb[i].load (std::memory_order_relaxed) * (1.0f - noiseBlend);

        // A bin at the display's floor holds no signal: its attenuation removes nothing anyone hears.
        if (hz >= reductionLowHz && hz <= reductionHighHz && gain < countedGainDb && frame.spectrumDb[i] > LevelMaths::displayFloorDb)
        {
            sum += gain;
            ++count;
        }
    }

    frame.binCount = n;

    // The mean covers counted bins only: -6, -12 and -3 dB give -7, however many untouched bins
    // lie between. With none counted the target is 0 and the shown value halves each tick: -8, -4,
    // -2.
    const auto mean = count > 0 ? sum / static_cast<float> (count) : 0.0f;
    frame.reductionDb = frame.reductionDb * reductionBlend + mean * (1.0f - reductionBlend);
}

// Stays false until rendering has started, so a slow start isn't taken for a failure.
bool QuellorAudioProcessorEditor::renderingFailed() const
{
    return ui.hasStarted() && ! ui.isReady();
}

//==============================================================================
void QuellorAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (renderingFailed())
        Chrome::paintFailureNotice (g, getLocalBounds(), language);
}

void QuellorAudioProcessorEditor::setLanguage (Language newLanguage)
{
    language = newLanguage;
    settings.setLanguage (newLanguage);
    nameControls();
    publishFrame();

    // The notice is drawn by paint(), which publishing a frame doesn't call for.
    if (renderingFailed())
        repaint();
}

void QuellorAudioProcessorEditor::setStaticLayerCaching (bool shouldCache)
{
    ui.setStaticLayerCaching (shouldCache);
    ui.triggerRepaint();
}

juce::String QuellorAudioProcessorEditor::formatKnobValue (int knob) const
{
    return Controls::formatKnobText (knob, getRealValue (knobParameterId (knob)));
}

void QuellorAudioProcessorEditor::publishFrame()
{
    auto& frame = *gatheredFrame;

    for (int knob = 0; knob < EditorLayout::numKnobs; ++knob)
    {
        const auto k = static_cast<size_t> (knob);
        frame.knobValues[k] = getNormalisedValue (knobParameterId (knob));
        frame.knobRealValues[k] = getRealValue (knobParameterId (knob));
    }

    for (int node = 0; node < ParameterIds::numDenoiseNodes; ++node)
        frame.nodeDb[static_cast<size_t> (node)] = getRealValue (nodeParameterId (node));

    frame.denoiseEnabled = isDenoiseEnabled();
    frame.language = language;
    frame.gateFloorDb = getRealValue (ParameterIds::gateFloor);
    frame.hoverKnob = hoverKnob;
    frame.dragKnob = dragKnob;
    frame.hoverNode = hoverNode;
    frame.dragNode = dragNode;
    frame.switchHover = switchHover;
    frame.switchPressed = switchPressed;
    frame.focusedControl = focusedControl();
    frame.entryKnob = entryKnob;
    frame.entryText = entryText;
    frame.entrySelected = entrySelected;
    frame.menuOpen = menuOpen;
    frame.menuTopLeft = menuTopLeft;
    frame.menuHoverItem = menuHoverItem;

    frame.learning = noiseLearner.isLearning();
    frame.learningTenthsLeft = frame.learning ? tenthsLeftOf (noiseLearner.getSecondsLeft()) : 0;
    frame.unsteadyCapture = ! frame.learning && ! noiseLearner.wasLastCaptureSteady();

    // Without this exit, each tick would repaint an idle editor. A field that looksLike doesn't
    // compare can't trigger a redraw by itself.
    if (shownFrame != nullptr && frame.looksLike (*shownFrame))
        return;

    // The first frame has nothing to be compared with. Later ones are compared before shownFrame
    // is overwritten, or both sides would be equal and no change would be reported.
    if (shownFrame == nullptr)
        shownFrame = std::make_unique<EditorFrame>();
    else
        tellOfValueChanges (*shownFrame, frame);

    *shownFrame = frame;
    frames->back() = frame;
    frames->publish();
    ui.triggerRepaint();
}

void QuellorAudioProcessorEditor::tellOfValueChanges (const EditorFrame& before, const EditorFrame& now)
{
    for (int knob = 0; knob < EditorLayout::numKnobs; ++knob)
        if (! juce::exactlyEqual (before.knobRealValues[static_cast<size_t> (knob)], now.knobRealValues[static_cast<size_t> (knob)]))
            getControlTarget (knob).valueChanged();

    if (before.denoiseEnabled != now.denoiseEnabled)
        getControlTarget (EditorControls::denoiseSwitch).valueChanged();

    for (int node = 0; node < ParameterIds::numDenoiseNodes; ++node)
        if (! juce::exactlyEqual (before.nodeDb[static_cast<size_t> (node)], now.nodeDb[static_cast<size_t> (node)]))
            getControlTarget (EditorControls::firstNode + node).valueChanged();
}

void QuellorAudioProcessorEditor::resized()
{
    savedSize.set ({ getWidth(), getHeight() });

    // The canvas is fitted in physical pixels while component bounds are logical, so s multiplies
    // on the way in and divides on the way out: at s = 2 and a fit scale of 1.5 without offset,
    // canvas x 100 lands on pixel 150 and editor x 75.
    const auto s = getDesktopScaleFactor();
    const auto fit = GLUi::fitCanvas (static_cast<float> (getWidth()) * s, static_cast<float> (getHeight()) * s);
    const auto toEditor = [&] (juce::Rectangle<float> canvas) {
        return juce::Rectangle<float> ((canvas.getX() * fit.scale + fit.offsetX) / s, (canvas.getY() * fit.scale + fit.offsetY) / s,
                                       canvas.getWidth() * fit.scale / s, canvas.getHeight() * fit.scale / s)
            .getSmallestIntegerContainer();
    };

    for (const auto& target : controlTargets)
    {
        const auto control = target->getControl();

        if (EditorControls::isKnob (control))
            target->setBounds (toEditor (juce::Rectangle<float> (2.0f * EditorLayout::knobHitRadius, 2.0f * EditorLayout::knobHitRadius)
                                             .withCentre (EditorLayout::knobCentres[static_cast<size_t> (control)])));
        else if (EditorControls::isNode (control))
            target->setBounds (toEditor (juce::Rectangle<float> (12.0f, 12.0f).withCentre (nodePosition (control - EditorControls::firstNode))));
        else
            target->setBounds (toEditor (EditorLayout::denoiseSwitch));
    }
}

// Receives no frame: this layer may be cached and reused, so anything that follows a value, the
// language or the pointer belongs in renderEditor.
void QuellorAudioProcessorEditor::renderStaticLayer (GLUi& g)
{
    Chrome::paintBackdrop (g);
    GateDisplay::paintBackdrop (g);
    SpectrumDisplay::paintBackdrop (g);
    Controls::paintKnobBackdrops (g);
    Chrome::paintFooter (g);
}

void QuellorAudioProcessorEditor::renderEditor (GLUi& g)
{
    // All painters get the same frame, so they agree with each other. Later calls cover earlier
    // ones, which puts the tooltip and then the menu on top.
    const auto& frame = frames->latest();

    Chrome::paintBadgesAndLegend (g, frame);
    GateDisplay::paint (g, frame);
    SpectrumDisplay::paint (g, frame);

    for (int knob = 0; knob < EditorLayout::numKnobs; ++knob)
        Controls::paintKnob (g, frame, knob);

    Controls::paintDenoiseSwitch (g, frame);
    GateDisplay::paintReductionMeter (g, frame);
    Controls::paintTooltip (g, frame);
    SpectrumMenu::paint (g, frame);
}
