// Every label in both languages measured with the glyph atlas the editor builds: each must fit
// the box it is drawn in, so that English reads as completely as Chinese in the same layout.

#include <gtest/gtest.h>

#include "editor/Chrome.h"
#include "editor/Controls.h"
#include "editor/EditorLayout.h"
#include "editor/GateDisplay.h"
#include "editor/QuellorAudioProcessorEditor.h"
#include "editor/SpectrumDisplay.h"
#include "editor/SpectrumMenu.h"
#include "renderer/TextLayout.h"

namespace
{
    const GlyphAtlas& editorAtlas()
    {
        static const auto atlas = [] {
            GlyphAtlas built;
            built.build (QuellorAudioProcessorEditor::glyphTexts());
            return built;
        }();

        return atlas;
    }

    float width (const juce::String& text, float size, bool bold)
    {
        return TextLayout::textWidth (editorAtlas(), text, size, bold);
    }
}

TEST (EditorTextFit, EveryLabelFitsItsBoxInBothLanguages)
{
    // The widest value each label is drawn with, and the box's width and text size.
    struct Case
    {
        juce::String text;
        float box;
        float size;
        bool bold;
    };

    for (const auto language : { Language::chinese, Language::english })
    {
        std::vector<Case> cases;

        for (int knob = 0; knob < 5; ++knob)
            cases.push_back ({ Controls::knobName (knob, language), 88.0f, 10.0f, false });

        // The switch's label runs from 12 units in to the thumb's edge at the right.
        cases.push_back ({ Controls::switchText (false, language), 128.0f - 12.0f - 26.0f, 11.0f, true });
        cases.push_back ({ Controls::switchText (true, language), 128.0f - 12.0f - 26.0f, 11.0f, true });

        // The meter's label under the meter, and the threshold marker under the gate display.
        cases.push_back ({ GateDisplay::reductionText (-24.0f, language), 92.0f, 9.0f, false });
        cases.push_back ({ language == Language::english ? "Threshold" : juce::String (utf8 ("阈值")), 48.0f, 9.0f, false });

        // The latency badge's pill, less its rounded ends.
        cases.push_back ({ Chrome::latencyBadgeText (128, 44100.0, language), 72.0f - 10.0f, 10.0f, false });

        // The gate legend's first label ends where the second swatch starts.
        cases.push_back ({ language == Language::english ? "Output" : juce::String (utf8 ("门限后")), 520.0f - 470.0f, 9.0f, false });

        // The warning after an unsteady capture stays inside the plot.
        cases.push_back ({ SpectrumDisplay::unsteadyText (language), 524.0f - 30.0f - 28.0f, 10.0f, false });

        // Menu items leave room for their margin column at the right.
        for (int item = 0; item < SpectrumMenu::numItems; ++item)
            cases.push_back ({ SpectrumMenu::label (item, language), 184.0f - width ("+18 dB", 10.0f, false) - 8.0f, 10.0f, false });

        for (const auto& c : cases)
            EXPECT_LE (width (c.text, c.size, c.bold), c.box) << c.text;
    }
}

TEST (EditorTextFit, TheLearningNoticeLeavesTheLegendClearInBothLanguages)
{
    for (const auto language : { Language::chinese, Language::english })
    {
        std::vector<float> widths;

        for (const auto& label : SpectrumDisplay::legendLabels (language))
            widths.push_back (width (label, 9.0f, false));

        // The notice's box starts 8 units into the panel with its text 20 units further in.
        const auto noticeRight = 32.0f + 8.0f + 20.0f + width (SpectrumDisplay::learningText (300, language), 10.0f, false) + 8.0f;
        EXPECT_LT (noticeRight, SpectrumDisplay::legendStart (widths)) << static_cast<int> (language);
    }
}

TEST (EditorTextFit, AxisLabelsStayInsideTheDisplayAndClearOfEachOther)
{
    const auto clip = EditorLayout::spectrumDisplay.reduced (4.0f);
    std::vector<juce::Rectangle<float>> frequencyTexts;

    for (const auto hz : { 100.0f, 200.0f, 500.0f, 1000.0f, 2000.0f, 5000.0f, 10000.0f })
    {
        const auto text = SpectrumDisplay::frequencyText (hz);
        const auto textWidth = width (text, 9.0f, false);
        const auto box = SpectrumDisplay::frequencyLabelBox (hz, textWidth);
        const auto inked = box.withSizeKeepingCentre (textWidth, box.getHeight());

        EXPECT_TRUE (clip.contains (inked)) << text << " is cut by the display's edge";
        frequencyTexts.push_back (inked);
    }

    // "10.0 kHz" keeps its last letter; the labels in the middle stay centred under their lines.
    EXPECT_FLOAT_EQ (SpectrumDisplay::frequencyLabelBox (1000.0f, 30.0f).getCentreX(), SpectrumDisplay::frequencyToX (1000.0f));

    for (const auto db : { -80, -60, -40, -20, 0 })
    {
        const auto box = SpectrumDisplay::levelLabelBox (db);
        const auto inked = box.withWidth (width (juce::String (db), 9.0f, false));

        for (const auto& frequency : frequencyTexts)
            EXPECT_FALSE (inked.intersects (frequency)) << db << " lies over a frequency label";
    }
}

TEST (EditorLayoutFaults, TheSwitchLabelNeverRunsUnderTheThumbAndNoMeterReadsMinusZero)
{
    const auto& area = EditorLayout::denoiseSwitch;
    const auto thumbLeft = area.getX() + area.getHeight() / 2.0f + 9.0f;
    const auto thumbRight = area.getRight() - area.getHeight() / 2.0f - 9.0f;

    EXPECT_GE (Controls::switchLabelArea (false).getX(), thumbLeft);
    EXPECT_LE (Controls::switchLabelArea (true).getRight(), thumbRight);

    // The label width the switch leaves its text is the same either way.
    EXPECT_FLOAT_EQ (Controls::switchLabelArea (false).getWidth(), Controls::switchLabelArea (true).getWidth());

    EXPECT_EQ (GateDisplay::reductionText (-0.04f, Language::english), "Reduction 0.0 dB");
    EXPECT_EQ (GateDisplay::reductionText (-0.0f, Language::chinese), utf8 ("衰减量 0.0 dB"));
    EXPECT_EQ (GateDisplay::reductionText (-6.3f, Language::chinese), utf8 ("衰减量 -6.3 dB"));
}
