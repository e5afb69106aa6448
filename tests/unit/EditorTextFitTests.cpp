// Every label in both languages measured with the glyph atlas the editor builds: each must fit
// the box it is drawn in, so that English reads as completely as Chinese in the same layout.

#include <gtest/gtest.h>

#include "editor/Chrome.h"
#include "editor/Controls.h"
#include "editor/GateDisplay.h"
#include "editor/QuellorAudioProcessorEditor.h"
#include "editor/SpectrumDisplay.h"
#include "editor/SpectrumMenu.h"
#include "renderer/TextLayout.h"

namespace
{
    const GlyphAtlas& editorAtlas()
    {
        static const auto atlas = []
        {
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
    struct Case { juce::String text; float box; float size; bool bold; };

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
