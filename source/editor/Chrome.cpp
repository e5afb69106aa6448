/*
 * Paints the fixed surroundings of the editor (metal, logo, section frames, badges and footer) and
 * a separate notice for when the OpenGL interface cannot start. paintBackdrop takes no frame, so
 * its picture does not depend on the rate, latency or language; paintBadgesAndLegend then lays
 * those parts on top from the EditorFrame, so it has to run after the backdrop. paintFooter adds
 * the credit line. paintFailureNotice draws with juce::Graphics instead of GLUi. Some positions
 * come from EditorLayout and others are written here as numbers in the same canvas units, so the
 * two have to be moved together.
 */
#include "editor/Chrome.h"

#include "editor/EditorLayout.h"
#include "editor/Palette.h"
#include "renderer/Utf8Text.h"

namespace
{
    constexpr double hertzPerKilohertz = 1000.0;
    constexpr double millisecondsPerSecond = 1000.0;

    constexpr float lineThickness = 1.0f;

    // Background: brushed metal with a highlight at the top, an engraved rule under the header
    // and a shade along the bottom edge.
    constexpr float vignetteAmount = 0.55f;
    constexpr float topHighlightHeight = 20.0f;
    constexpr float topHighlightAlpha = 0.36f;
    constexpr float headerShadeTop = 40.0f;
    constexpr float headerShadeHeight = 12.0f;
    constexpr float headerShadeAlpha = 0.17f;
    // The dark and the light line lie exactly one lineThickness apart, so they touch without
    // overlapping and read as one groove. Both fall inside the header shade, which runs from 40 to
    // 52.
    constexpr float ruleDarkY = 48.4f;
    constexpr float ruleLightY = 49.4f;
    constexpr float ruleDarkAlpha = 0.26f;
    constexpr float ruleLightAlpha = 0.6f;
    constexpr float bottomShadeTop = 610.0f;
    constexpr float bottomShadeHeight = 28.0f;
    constexpr float bottomShadeAlpha = 0.13f;
    // Half of lineThickness: a border line centred this far in covers the outermost unit of the
    // canvas and none of it falls outside.
    constexpr float borderInset = 0.5f;
    constexpr float borderAlpha = 0.35f;

    // Header.
    constexpr float logoCorner = 7.0f;
    constexpr float logoShadowAlpha = 0.4f;
    constexpr float logoShadowBlur = 4.0f;
    constexpr juce::Point<float> dropOffset { 0.0f, 2.0f };
    constexpr juce::Point<float> diagonal { 1.0f, 1.0f };
    constexpr float logoGlossCorner = 4.0f;
    constexpr float logoGlossAlpha = 0.22f;
    constexpr float logoRimAlpha = 0.3f;
    constexpr float waveThickness = 2.0f;
    constexpr float nameSize = 15.0f;
    constexpr float namePadding = 6.0f;
    constexpr float nameLeft = 48.0f;

    // Pill badges.
    constexpr float badgeShadowAlpha = 0.26f;
    constexpr float badgeShadowBlur = 3.0f;
    constexpr juce::Point<float> badgeShadowOffset { 0.0f, 1.0f };
    const juce::Colour badgeBottom { 0xffe1e0db };
    constexpr float badgeGlossInset = 3.0f;
    // A share of the badge's height, not a length as badgeGlossInset is.
    constexpr float badgeGlossHeight = 0.45f;
    constexpr float badgeGlossAlpha = 0.55f;
    constexpr float badgeRimAlpha = 0.2f;
    constexpr float badgeTextSize = 10.0f;

    constexpr float footerTextSize = 11.0f;

    const char* const gateTitle = "GATE";
    const char* const spectralTitle = "SPECTRAL DENOISE";
    // The Chinese form comes first, then the English one; in() picks between them by language.
    constexpr EditorText afterGateLegend { "门限后", "Output" };
    constexpr EditorText beforeGateLegend { "门限前", "Input" };
    // Both forms end in a space because the value is appended directly after them.
    constexpr EditorText latencyPrefix { "延迟 ", "Lat. " };
    constexpr EditorText failureTitle { "无法启动 OpenGL 界面", "The OpenGL interface could not start" };
    // The line breaks are set by hand; drawMultiLineText also wraps a line that is longer than
    // bodyWidth.
    constexpr EditorText failureBody { "本插件的界面由 GPU 着色器绘制，需要支持 OpenGL 2.0 的显卡驱动。\n"
                                       "请更新显卡驱动，或在宿主的首选项里关闭硬件加速后重新载入。",
                                       "This plug-in's interface is drawn by GPU shaders and needs a graphics driver with OpenGL 2.0.\n"
                                       "Update the graphics driver, or turn off hardware acceleration in the host's preferences and load it again." };

    // Shown in a badge until the host has prepared the plug-in.
    const char* const unknownValue = "\xe2\x80\x94";
    const char* const productName = "Tarvelo";

    // Section frames, titles and the gate display's legend.
    constexpr float frameCorner = 14.0f;
    constexpr float frameAlpha = 0.26f;
    constexpr float frameInset = 1.2f;
    constexpr float frameInnerCorner = 13.0f;
    constexpr float frameInnerAlpha = 0.55f;
    constexpr float titleSize = 12.0f;
    constexpr float legendSize = 9.0f;
    constexpr float legendBarCorner = 1.5f;

    // The software notice.
    const juce::Colour noticeBackground { 0xff1b1a17 };
    const juce::Colour noticeCard { 0xfff2f1ee };
    constexpr int cardWidth = 620;
    constexpr int cardHeight = 240;
    constexpr float cardCorner = 12.0f;
    constexpr int titleHeight = 70;
    constexpr float noticeTitleSize = 17.0f;
    constexpr float noticeBodySize = 12.0f;
    constexpr int bodyIndent = 40;
    constexpr int bodyBaseline = 110;
    // Leaves the same margin on the right as bodyIndent does on the left: 620 - 40 - 540 = 40.
    constexpr int bodyWidth = 540;

    // Builds the badge from back to front: shadow, body, gloss, rim, text. The order matters
    // because each layer partly covers the ones before it.
    void drawPillBadge (GLUi& g, const juce::Rectangle<float>& r, const juce::String& text)
    {
        // Half the height as corner radius gives fully round ends.
        const auto k = r.getHeight() / 2.0f;
        g.drawShadow (r, k, Palette::umber.withAlpha (badgeShadowAlpha), badgeShadowBlur, badgeShadowOffset);
        g.fillRoundedRectGradient (r, k, Palette::badgeTop, badgeBottom, true);
        // Height and radius are scaled by the same factor, so the gloss is a pill too: a badge 20
        // high has k = 10 and a gloss 9 high with a radius of 4.5. jmax keeps the width from going
        // negative on a badge narrower than the two insets.
        g.fillRoundedRect ({ r.getX() + badgeGlossInset, r.getY(), juce::jmax (r.getWidth() - 2.0f * badgeGlossInset, 0.0f),
                             juce::jmax (r.getHeight() * badgeGlossHeight, 0.0f) },
                           k * badgeGlossHeight, Palette::white.withAlpha (badgeGlossAlpha));
        g.strokeRoundedRect (r, k, lineThickness, Palette::umber.withAlpha (badgeRimAlpha));
        g.drawText (text, r, juce::Justification::centred, badgeTextSize, Palette::badgeInk, false);
    }

    // A dark outline with a light one just inside it, which looks cut into the metal. The frame
    // has no fill, so the background shows through.
    void drawSectionFrame (GLUi& g, const juce::Rectangle<float>& r)
    {
        g.strokeRoundedRect (r, frameCorner, lineThickness, Palette::umber.withAlpha (frameAlpha));
        // The inset is taken off both sides, so a frame 100 wide gets an inner outline 97.6 wide;
        // jmax stops a tiny frame from turning negative.
        g.strokeRoundedRect ({ r.getX() + frameInset, r.getY() + frameInset, juce::jmax (r.getWidth() - 2.0f * frameInset, 0.0f),
                               juce::jmax (r.getHeight() - 2.0f * frameInset, 0.0f) },
                             frameInnerCorner, lineThickness, Palette::white.withAlpha (frameInnerAlpha));
    }
}

namespace Chrome
{
    // Collects the wording drawn through GLUi. The numbers and units of the badges are not in the
    // list, nor are the failure texts, which juce::Graphics draws. A new fixed label painted here
    // through GLUi belongs in this list too.
    juce::StringArray texts()
    {
        juce::StringArray list;

        // These four read the same in both languages. utf8 is needed because unknownValue holds
        // bytes outside ASCII, which juce::String does not accept from a plain char pointer.
        for (const auto* text : { productName, gateTitle, spectralTitle, unknownValue })
            list.add (utf8 (text));

        // The language can change, so both forms of each text are listed, not just the current
        // one.
        list.addArray (bothForms ({ afterGateLegend, beforeGateLegend, latencyPrefix }));
        list.add (creditLine());
        return list;
    }

    juce::String creditLine()
    {
        // The major and minor parts of the version the build gives the plug-in.
        const auto version = juce::StringArray::fromTokens (JucePlugin_VersionString, ".", "");
        // A version of 1.4.2 gives 1.4. StringArray returns an empty string for an index past its
        // end, so a version without a dot leaves nothing after the point instead of failing. The
        // product name is spelled out here as well as in productName; a rename has to change both.
        return "Tarvelo " + version[0] + "." + version[1] + "  -  spectral denoiser and gate by Brindlemoor";
    }

    juce::String sampleRateBadgeText (double sampleRate)
    {
        // Written as a negated comparison so that NaN gets the placeholder too, along with zero
        // and negative rates.
        if (! (sampleRate > 0.0))
            return utf8 (unknownValue);

        // One decimal is always shown: 44100 gives 44.1 kHz and 48000 gives 48.0 kHz.
        return juce::String (sampleRate / hertzPerKilohertz, 1) + " kHz";
    }

    juce::String latencyBadgeText (int latencySamples, double sampleRate, Language language)
    {
        // The same test as in sampleRateBadgeText, so both badges show the placeholder together;
        // here it also prevents a division by zero.
        if (! (sampleRate > 0.0))
            return latencyPrefix.in (language) + utf8 (unknownValue);

        // Samples over rate gives seconds, then milliseconds: 2048 samples at 48000 Hz are 42.67
        // ms, shown as 42.7 ms.
        return latencyPrefix.in (language) + juce::String (static_cast<double> (latencySamples) / sampleRate * millisecondsPerSecond, 1) + " ms";
    }

    void paintFailureNotice (juce::Graphics& g, juce::Rectangle<int> bounds, Language language)
    {
        g.fillAll (noticeBackground);

        // Centres the card in the bounds: 1000 wide puts it 190 from the left. Bounds smaller than
        // the card give a negative offset, so the card overhangs equally on both sides.
        const auto x = bounds.getX() + (bounds.getWidth() - cardWidth) / 2;
        const auto y = bounds.getY() + (bounds.getHeight() - cardHeight) / 2;

        g.setColour (noticeCard);
        g.fillRoundedRectangle (juce::Rectangle<int> (x, y, cardWidth, cardHeight).toFloat(), cardCorner);

        g.setColour (Palette::ink);
        g.setFont (juce::FontOptions (noticeTitleSize, juce::Font::bold));
        g.drawText (failureTitle.in (language), juce::Rectangle<int> (x, y, cardWidth, titleHeight),
                    juce::Justification::centredBottom, false);

        g.setColour (Palette::inkMuted);
        g.setFont (juce::FontOptions (noticeBodySize));
        // The y given here is the baseline of the first line, not the top of the text block. The
        // title sits at the bottom of its 70 high strip, which leaves 40 between that strip and
        // this baseline.
        g.drawMultiLineText (failureBody.in (language),
                             x + bodyIndent, y + bodyBaseline, bodyWidth, juce::Justification::horizontallyCentred, 0.0f);
    }
}

//==============================================================================
namespace
{
    void paintBackground (GLUi& g)
    {
        const juce::Rectangle<float> canvas { 0.0f, 0.0f, Canvas::width, Canvas::height };
        // White with no alpha, not transparent black, so the highlight fades out without changing
        // its colour.
        const auto clearWhite = Palette::white.withAlpha (0.0f);

        // Has to come first, as it covers the whole canvas; the shades and lines below are
        // translucent and rely on the metal under them.
        g.fillBrushedMetal (canvas, Palette::paper, Palette::paperShade, vignetteAmount);
        g.fillRoundedRectGradient (canvas.withHeight (topHighlightHeight), 0.0f, Palette::white.withAlpha (topHighlightAlpha), clearWhite, true);
        g.fillRoundedRectGradient ({ 0.0f, headerShadeTop, Canvas::width, headerShadeHeight }, 0.0f,
                                   Palette::umber.withAlpha (0.0f), Palette::umber.withAlpha (headerShadeAlpha), true);
        // Drawn after the header shade, which would otherwise darken the rule.
        g.drawLine ({ 0.0f, ruleDarkY }, { Canvas::width, ruleDarkY }, lineThickness, Palette::umber.withAlpha (ruleDarkAlpha));
        g.drawLine ({ 0.0f, ruleLightY }, { Canvas::width, ruleLightY }, lineThickness, Palette::white.withAlpha (ruleLightAlpha));
        g.fillRoundedRectGradient ({ 0.0f, bottomShadeTop, Canvas::width, bottomShadeHeight }, 0.0f,
                                   Palette::umber.withAlpha (0.0f), Palette::umber.withAlpha (bottomShadeAlpha), true);
        g.strokeRoundedRect (canvas.reduced (borderInset), 0.0f, lineThickness, Palette::umber.withAlpha (borderAlpha));
    }

    void paintLogoAndName (GLUi& g)
    {
        const auto& logo = EditorLayout::logoBadge;
        g.drawShadow (logo, logoCorner, Palette::blue.withAlpha (logoShadowAlpha), logoShadowBlur, dropOffset);
        g.fillRoundedRectGradientDir (logo, logoCorner, Palette::blue, Palette::cyan, diagonal);
        // This gloss and the wave below use fixed canvas coordinates, both centred on x = 28, and
        // do not follow EditorLayout::logoBadge. If the badge moves, they and nameLeft have to
        // move with it.
        g.fillRoundedRect ({ 18.5f, 14.0f, 19.0f, 7.0f }, logoGlossCorner, Palette::white.withAlpha (logoGlossAlpha));
        g.strokeRoundedRect (logo, logoCorner, lineThickness, Palette::white.withAlpha (logoRimAlpha));
        g.drawPolyline ({ { 21.0f, 24.0f }, { 23.6f, 24.0f }, { 25.6f, 18.0f }, { 28.0f, 30.0f }, { 30.4f, 21.0f }, { 32.0f, 24.0f }, { 35.0f, 24.0f } },
                        waveThickness, Palette::white);

        const juce::String name (productName);
        // Measured with the same size and bold flag as the drawing below, or the box would not fit
        // the name; the padding keeps it from being an exact fit.
        const auto nameWidth = g.getTextWidth (name, nameSize, true) + namePadding;
        EditorDrawing::drawEmbossedText (g, name, { nameLeft, logo.getY(), nameWidth, logo.getHeight() },
                                         juce::Justification::centredLeft, nameSize, Palette::ink, true);
    }

    void paintSections (GLUi& g)
    {
        drawSectionFrame (g, EditorLayout::gateSection);
        drawSectionFrame (g, EditorLayout::spectralSection);

        EditorDrawing::drawEmbossedText (g, gateTitle, { 32.0f, 60.0f, 240.0f, 16.0f }, juce::Justification::centredLeft, titleSize, Palette::ink, true);
        EditorDrawing::drawEmbossedText (g, spectralTitle, { 32.0f, 346.0f, 320.0f, 16.0f }, juce::Justification::centredLeft,
                                         titleSize, Palette::ink, true);

        // Each swatch ends 4 units before its label in paintGateLegendLabels (466 to 470, 534 to
        // 538), and swatches, labels and title share the centre line y = 68. The colours are
        // independent of the language, so the swatches can stay in the backdrop.
        g.fillRoundedRect ({ 452.0f, 66.5f, 14.0f, 3.0f }, legendBarCorner, Palette::cyan);
        // The input trace is pale on the dark display; on the metal its swatch needs the darker slate.
        g.fillRoundedRect ({ 520.0f, 66.5f, 14.0f, 3.0f }, legendBarCorner, Palette::slate);
    }

    // Nothing else is drawn where the labels lie, so they look the same over the cached metal.
    void paintGateLegendLabels (GLUi& g, Language language)
    {
        // The box ends at x = 520, where the second swatch begins, so a longer wording has no room
        // to grow.
        EditorDrawing::drawEmbossedText (g, afterGateLegend.in (language), { 470.0f, 61.0f, 50.0f, 14.0f }, juce::Justification::centredLeft,
                                         legendSize, Palette::inkMuted, false);
        EditorDrawing::drawEmbossedText (g, beforeGateLegend.in (language), { 538.0f, 61.0f, 50.0f, 14.0f }, juce::Justification::centredLeft,
                                         legendSize, Palette::inkMuted, false);
    }
}

namespace Chrome
{
    // Anything that varies with the frame must stay out of here and go into paintBadgesAndLegend,
    // since the result is meant to be cached.
    void paintBackdrop (GLUi& g)
    {
        paintBackground (g);
        paintLogoAndName (g);
        paintSections (g);
    }

    void paintBadgesAndLegend (GLUi& g, const EditorFrame& frame)
    {
        // A rate of 0 passes through unchanged and makes both badges show the placeholder.
        const auto rate = static_cast<double> (frame.sampleRate);
        paintGateLegendLabels (g, frame.language);
        drawPillBadge (g, EditorLayout::sampleRateBadge, sampleRateBadgeText (rate));
        drawPillBadge (g, EditorLayout::latencyBadge, latencyBadgeText (frame.latencySamples, rate, frame.language));

        // Queued text takes the clip in force when it is drawn, and the next painter clips to its display.
        g.flushText();
    }

    // Does not call flushText itself, so a caller that changes the clip afterwards has to flush
    // the credit line first.
    void paintFooter (GLUi& g)
    {
        g.drawText (creditLine(), EditorLayout::footerLine, juce::Justification::centred, footerTextSize, Palette::inkMuted, false);
    }
}
