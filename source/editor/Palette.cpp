/*
 * Supplies the drawing pieces that the editor's painters share, from embossed text and display
 * panels to popup boxes and the colour ramp of the level curves. Where a piece takes several GLUi
 * calls, they run from back to front, so their order decides what stays visible. Palette colours
 * get their transparency here through withAlpha, which replaces the alpha. Nothing is remembered
 * between calls.
 */
#include "editor/Palette.h"

namespace
{
    constexpr float popupCorner = 5.0f;
    constexpr float popupShadowAlpha = 0.5f;
    constexpr float popupShadowBlur = 5.0f;
    constexpr juce::Point<float> popupShadowOffset { 0.0f, 2.0f };
    constexpr float popupFaceAlpha = 0.96f;
    constexpr float popupRimThickness = 1.0f;
    constexpr float popupRimAlpha = 0.85f;

    constexpr float embossDrop = 1.0f;
    constexpr float embossAlpha = 0.55f;

    constexpr float panelCorner = 10.0f;
    constexpr float panelShadowAlpha = 0.38f;
    constexpr float panelShadowBlur = 6.0f;
    // Negative y lifts the shadow above the panel, which makes it look sunk in; the popup's
    // positive offset drops its shadow below and makes it float.
    constexpr juce::Point<float> panelShadowOffset { 0.0f, -1.5f };
    constexpr float panelBevel = 0.95f;
    constexpr float panelSheen = 0.055f;
    constexpr float innerRimGrowth = 1.0f;
    constexpr float innerRimCorner = 11.0f;
    constexpr float innerRimAlpha = 0.4f;
    constexpr float outerRimGrowth = 2.2f;
    constexpr float outerRimCorner = 12.0f;
    constexpr float outerRimAlpha = 0.12f;
    constexpr float rimThickness = 1.0f;

    constexpr juce::Point<float> sheenDirection { 0.85f, 0.55f };

    constexpr float cyanStop = 0.45f;
    constexpr float indigoStop = 0.78f;
    constexpr float rampAlpha = 0.95f;

    juce::Rectangle<float> grownBy (const juce::Rectangle<float>& r, float amount)
    {
        // A rectangle 100 wide grown by 2.2 starts 2.2 further left and is 104.4 wide. The floor
        // of 0 matters when a negative amount takes away more than the whole side.
        return { r.getX() - amount, r.getY() - amount,
                 juce::jmax (r.getWidth() + 2.0f * amount, 0.0f), juce::jmax (r.getHeight() + 2.0f * amount, 0.0f) };
    }
}

namespace EditorDrawing
{
    void drawEmbossedText (GLUi& ui, const juce::String& text, const juce::Rectangle<float>& area,
                           juce::Justification justification, float size, juce::Colour colour, bool bold)
    {
        // The light copy goes first so that the coloured text covers all but its lower edge.
        ui.drawText (text, area.translated (0.0f, embossDrop), justification, size, Palette::white.withAlpha (embossAlpha), bold);
        ui.drawText (text, area, justification, size, colour, bold);
    }

    void drawDisplayPanel (GLUi& ui, const juce::Rectangle<float>& r)
    {
        ui.drawShadow (r, panelCorner, Palette::umber.withAlpha (panelShadowAlpha), panelShadowBlur, panelShadowOffset);
        ui.fillBevelledRect (r, panelCorner, Palette::screen, Palette::screenDeep, panelBevel, panelSheen);
        ui.strokeRoundedRect (grownBy (r, innerRimGrowth), innerRimCorner, rimThickness, Palette::white.withAlpha (innerRimAlpha));
        ui.strokeRoundedRect (grownBy (r, outerRimGrowth), outerRimCorner, rimThickness, Palette::umber.withAlpha (outerRimAlpha));
    }

    void drawDisplaySheen (GLUi& ui, const juce::Rectangle<float>& r, float alpha)
    {
        // Using the panel's own corner radius keeps the glare inside its rounded corners.
        ui.fillRoundedRectGradientDir (r, panelCorner, Palette::white.withAlpha (alpha), Palette::white.withAlpha (0.0f),
                                       sheenDirection);
    }

    juce::Colour spectrumColourAt (float t)
    {
        juce::Colour c;

        // Each branch rescales t to 0..1 within its own stretch: 0.615 gives (0.615 - 0.45) / 0.33
        // = 0.5, halfway from cyan to indigo. The stops must stay ascending and below 1, or a
        // divisor could reach 0.
        if (t < cyanStop)
            c = Palette::blue.interpolatedWith (Palette::cyan, t / cyanStop);
        else if (t < indigoStop)
            c = Palette::cyan.interpolatedWith (Palette::indigo, (t - cyanStop) / (indigoStop - cyanStop));
        else
            c = Palette::indigo.interpolatedWith (Palette::violet, (t - indigoStop) / (1.0f - indigoStop));

        return c.withAlpha (rampAlpha);
    }
}

void EditorDrawing::drawPopupBox (GLUi& ui, const juce::Rectangle<float>& box)
{
    ui.drawShadow (box, popupCorner, Palette::black.withAlpha (popupShadowAlpha), popupShadowBlur, popupShadowOffset);
    ui.fillRoundedRect (box, popupCorner, Palette::popupFace.withAlpha (popupFaceAlpha));
    ui.strokeRoundedRect (box, popupCorner, popupRimThickness, Palette::amber.withAlpha (popupRimAlpha));
}
