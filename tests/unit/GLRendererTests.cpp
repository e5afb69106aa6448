// Real OpenGL frames on Mesa's software rasteriser: each test draws one scene
// through GLUi, reads the framebuffer back and checks pixels. The frames are
// written as PNG files under the build tree's test output folder.

#include <gtest/gtest.h>

#include "GLTestHarness.h"
#include "editor/KnobLook.h"
#include "renderer/Utf8Text.h"

namespace
{
    // The fixture's window has exactly the canvas size, so one canvas unit is one pixel and
    // nothing is offset. The tests rely on that: they pass canvas coordinates and read the
    // framebuffer at the same numbers, and some scenes spell the size out as 860 by 638.
    constexpr int canvasWidth = 860;
    constexpr int canvasHeight = 638;

    // Close enough for an opaque fill sampled away from its edges.
    constexpr int solidTolerance = 3;
    // A pixel this far from the background counts as drawn.
    constexpr int drawnThreshold = 60;

    // Opaque, so a fully covered pixel reads as this very colour whatever lay beneath it.
    const juce::Colour solidBlue { 0xff3366cc };

    // The Chinese texts the fixture registers for the glyph atlas. Tests that draw Chinese use
    // only characters found here, and the unregistered-character test needs U+9F8D to stay out of
    // the list.
    juce::StringArray chineseLabels()
    {
        juce::StringArray labels;

        for (const auto* label : { "门限后", "门限前", "阈值", "比例", "启动", "释放", "衰减上限", "启用降噪", "衰减量",
                                   "实时频谱", "降噪阈值(可拖拽)", "降噪后输出", "降噪已关闭", "打开右上角开关后生效", "延迟 " })
            labels.add (utf8 (label));

        return labels;
    }

    // Counts the pixels of the area that differ clearly from the background. Right and bottom are
    // exclusive, so a 300 by 40 area looks at 12000 pixels. Text is checked by such counts because
    // the exact place of a glyph's strokes depends on the font.
    int countDrawnPixels (const juce::Image& image, juce::Rectangle<int> area)
    {
        auto count = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (colourDistance (image.getPixelAt (x, y), clearColour()) > drawnThreshold)
                    ++count;

        return count;
    }

    /** A window of the canvas size with a ready GLUi, or a failed test. */
    class GLRendererTest : public ::testing::Test
    {
    protected:

        // A fatal failure here makes GoogleTest skip the test body, so the tests may take a live
        // context and linked programs for granted.
        void SetUp() override
        {
            ASSERT_TRUE (GLTestHarness::hasDisplay()) << "No X display: the suite must run under xvfb-run";

            // The texts go in before the context opens, because the atlas is built no later than
            // the first frame and a character missing from it is not drawn.
            ui.setGlyphTexts (chineseLabels());
            harness = std::make_unique<GLTestHarness> (ui, canvasWidth, canvasHeight);
            harness->attach();

            // Two separate checks tell two failures apart: a context can start while its programs
            // fail to build, which leaves hasStarted() true and isReady() false.
            ASSERT_TRUE (ui.hasStarted()) << "The OpenGL context never started";
            ASSERT_TRUE (ui.isReady()) << "The shape and text programs did not link";
        }

        // Draws one frame and names it after the running test. A test that needs a second,
        // different frame calls the harness directly with a name of its own, so that the two are
        // not stored under one name. The check is an EXPECT because ASSERT needs a function
        // returning void; callers therefore assert isValid() themselves before they sample pixels.
        juce::Image render (const GLTestHarness::Scene& scene)
        {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            auto image = harness->render (scene, info->name());
            EXPECT_TRUE (image.isValid()) << "No frame was rendered";
            return image;
        }

        // Declared before the harness, which works on it: members are destroyed in reverse order,
        // so the harness goes first.
        GLUi ui;
        std::unique_ptr<GLTestHarness> harness;
    };
}

TEST_F (GLRendererTest, BothProgramsLinkAndTheContextReportsReadyUntilItCloses)
{
    // SetUp has already attached the context. The flags are read straight after detach() with no
    // waiting, so they must have been cleared by the time it returns.
    EXPECT_TRUE (ui.isReady());
    EXPECT_TRUE (ui.hasStarted());

    harness->detach();

    EXPECT_FALSE (ui.isReady());
    EXPECT_FALSE (ui.hasStarted());
}

TEST_F (GLRendererTest, FlatRoundedRectangleIsSolidInsideAndTransparentInItsCorner)
{
    // The shape spans x 100 to 300 and y 100 to 200. The corner arc is centred on (120, 120); the
    // centre of pixel (101, 101) lies 18.5 units from it on each axis, about 26.2 in all, which is
    // beyond the radius of 20. Pixel (102, 150) is as near the left edge but half way down, where
    // the side is straight, so it is filled.
    const auto image = render ([] (GLUi& g) { g.fillRoundedRect ({ 100, 100, 200, 100 }, 20, solidBlue); });
    ASSERT_TRUE (image.isValid());

    EXPECT_LE (colourDistance (image.getPixelAt (200, 150), solidBlue), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (102, 150), solidBlue), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (101, 101), clearColour()), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (298, 198), clearColour()), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (50, 50), clearColour()), solidTolerance);
}

TEST_F (GLRendererTest, VerticalGradientRunsFromTheFirstColourAtTheTopToTheSecondAtTheBottom)
{
    const auto image = render ([] (GLUi& g) {
        g.fillRoundedRectGradient ({ 100, 100, 200, 200 }, 0, juce::Colours::red, juce::Colours::blue, true);
    });
    ASSERT_TRUE (image.isValid());

    // Rows are sampled at their centres: row 101 is 1.5 units into the 200, under 1% of the way,
    // so red is still about 253. Row 200 is at 50.25%, which puts both red and blue within about
    // one level of 127.
    const auto top = image.getPixelAt (200, 101);
    const auto bottom = image.getPixelAt (200, 298);
    const auto middle = image.getPixelAt (200, 200);

    EXPECT_GT (top.getRed(), 245);
    EXPECT_LT (top.getBlue(), 10);
    EXPECT_GT (bottom.getBlue(), 245);
    EXPECT_LT (bottom.getRed(), 10);
    EXPECT_NEAR (middle.getRed(), 127, 4);
    EXPECT_NEAR (middle.getBlue(), 127, 4);
}

TEST_F (GLRendererTest, ClipCutsAShapeAtTheClipEdgeUntilItIsPopped)
{
    const auto image = render ([] (GLUi& g) {
        // The clip ends at x = 200, half way across the shape, so pixels 198 and 201 lie on either
        // side of the cut.
        g.pushClip ({ 0, 0, 200, 638 });
        g.fillRoundedRect ({ 100, 100, 200, 100 }, 0, juce::Colours::white);
        g.popClip();
        g.fillRoundedRect ({ 100, 300, 200, 100 }, 0, juce::Colours::white);
    });
    ASSERT_TRUE (image.isValid());

    EXPECT_LE (colourDistance (image.getPixelAt (150, 150), juce::Colours::white), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (198, 150), juce::Colours::white), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (201, 150), clearColour()), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (250, 150), clearColour()), solidTolerance);

    // After popClip the same shape is drawn whole.
    EXPECT_LE (colourDistance (image.getPixelAt (250, 350), juce::Colours::white), solidTolerance);
}

TEST_F (GLRendererTest, EmptyClipIntersectionHidesEverythingUntilPopped)
{
    const auto image = render ([] (GLUi& g) {
        g.pushClip ({ 0, 0, 100, 100 });
        // This clip starts at x = 150 and the outer one ends at x = 100, so nothing is common to
        // both. The white fill covers the whole canvas and must leave no trace.
        g.pushClip ({ 150, 0, 50, 50 });
        g.fillRoundedRect ({ 0, 0, 860, 638 }, 0, juce::Colours::white);
        g.popClip();
        // Only the inner clip has been popped, so the blue fill is still held to the outer 100 by
        // 100 square.
        g.fillRoundedRect ({ 0, 0, 860, 638 }, 0, solidBlue);
    });
    ASSERT_TRUE (image.isValid());

    // Each probe rules out a different mistake. Blue at (50, 50) shows the outer clip restored.
    // White at (175, 25) would mean the inner clip had replaced the outer one instead of being
    // intersected with it. White at (400, 400) would mean an empty intersection was taken for no
    // clip at all.
    EXPECT_LE (colourDistance (image.getPixelAt (50, 50), solidBlue), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (175, 25), clearColour()), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (400, 400), clearColour()), solidTolerance);
}

TEST_F (GLRendererTest, LineCoversItsWidthWithSoftEdgesAndRoundCaps)
{
    const auto image = render ([] (GLUi& g) {
        g.drawLine ({ 100, 300 }, { 700, 300 }, 4, juce::Colours::white);
        // At y = 48.4 a line one unit thick runs from 47.9 to 48.9, so nearly all of it falls in
        // row 48, the row probed below.
        g.drawLine ({ 0, 48.4f }, { 860, 48.4f }, 1, juce::Colours::white);
    });
    ASSERT_TRUE (image.isValid());

    // The 4-unit line spans y 298..302: the two middle rows are fully covered,
    // the outer rows partly, and two rows away nothing is drawn.
    EXPECT_LE (colourDistance (image.getPixelAt (400, 299), juce::Colours::white), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (400, 300), juce::Colours::white), solidTolerance);
    EXPECT_GT (image.getPixelAt (400, 298).getRed(), clearColour().getRed());
    EXPECT_LT (image.getPixelAt (400, 298).getRed(), 255);
    EXPECT_LE (colourDistance (image.getPixelAt (400, 295), clearColour()), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (400, 304), clearColour()), solidTolerance);
    // The centres of rows 298 and 301, at 298.5 and 301.5, are both 1.5 units from the line's
    // axis, so their partial cover must match.
    EXPECT_NEAR (image.getPixelAt (400, 298).getRed(), image.getPixelAt (400, 301).getRed(), 2);

    // Round caps reach half the thickness beyond each end point, and no further.
    EXPECT_GT (colourDistance (image.getPixelAt (99, 300), clearColour()), drawnThreshold);
    // The cap's radius is 2, so it ends at x = 98. Pixel 99 lies inside it, while the centre of
    // pixel 95 is 4.5 units from the end point.
    EXPECT_LE (colourDistance (image.getPixelAt (95, 300), clearColour()), solidTolerance);
    EXPECT_GT (colourDistance (image.getPixelAt (700, 300), clearColour()), drawnThreshold);

    // A hairline across the canvas reaches both edges.
    EXPECT_GT (colourDistance (image.getPixelAt (0, 48), clearColour()), drawnThreshold);
    EXPECT_GT (colourDistance (image.getPixelAt (859, 48), clearColour()), drawnThreshold);
}

TEST_F (GLRendererTest, KnobShowsItsValueArcForValueOneAndNoneForZero)
{
    // The top of the knob's track, 40.5 units above the centre, lies on the value arc at full value.
    const auto probe = [] (const juce::Image& image) { return image.getPixelAt (200, 259); };

    // The face is painted over the backdrop, in the same order in both frames, so the value is the
    // only difference between them. The probe's row 259 has its centre at 259.5, which is 300 -
    // 40.5.
    const auto full = render ([] (GLUi& g) { KnobLook::paintBackdrop (g, { 200, 300 }, 40); KnobLook::paintFace (g, { 200, 300 }, 40, 1.0f); });
    ASSERT_TRUE (full.isValid());
    const auto empty = harness->render ([] (GLUi& g) { KnobLook::paintBackdrop (g, { 200, 300 }, 40); KnobLook::paintFace (g, { 200, 300 }, 40, 0.0f); }, "KnobAtZero");
    ASSERT_TRUE (empty.isValid());

    const auto valueColour = probe (full);
    // The arc is told from the track by hue: its blue exceeds its red by more than 100, while the
    // track is a light grey with the two nearly equal.
    EXPECT_GT (valueColour.getBlue() - valueColour.getRed(), 100);

    const auto trackColour = probe (empty);
    EXPECT_LT (std::abs (trackColour.getBlue() - trackColour.getRed()), 20);
    EXPECT_GT (trackColour.getRed(), 150);
}

TEST_F (GLRendererTest, EveryShapeOperationDrawsAtItsPlaceAndNowhereElse)
{
    // One sample point with the colour expected there. The tolerance is set per probe: small for
    // flat fills, wider where shading, a gradient or a soft edge changes the colour close to the
    // point.
    struct Probe
    {
        const char* name;
        juce::Point<int> inside;
        juce::Colour expected;
        int tolerance;
    };

    const auto grey = juce::Colour (0xff808080);
    const auto amber = juce::Colour (0xfff59e0b);

    // One operation per cell of a grid; each probe lies where only its own shape draws.
    const auto image = render ([&] (GLUi& g) {
        g.fillCircle ({ 60, 60 }, 30, amber);
        // The rectangle's centre is (160, 60), half way along the diagonal, so equal parts of red
        // and blue give the 0xff800080 expected there.
        g.fillRoundedRectGradientDir ({ 120, 30, 80, 60 }, 6, juce::Colours::red, juce::Colours::blue, { 1, 1 });
        g.fillRadialGradientCircle ({ 270, 60 }, 30, juce::Colours::white, juce::Colours::black);
        g.fillBrushedMetal ({ 320, 30, 100, 60 }, grey, juce::Colours::black, 0.5f);
        g.fillBevelledRect ({ 440, 30, 100, 60 }, 8, grey, juce::Colours::black, 0.6f, 0.1f);
        // With y pointing down, the angles from -pi to 0 pass over the top of the circle: (600,
        // 35) is on the arc, and (600, 85), straight below the centre, must stay empty.
        g.drawArc ({ 600, 60 }, 25, 4, -juce::MathConstants<float>::pi, 0, amber);
        // The centre (690, 60) is 30 units from every side, far more than the blur of 6, so the
        // shadow has its full colour there.
        g.drawShadow ({ 660, 30, 60, 60 }, 8, juce::Colours::white, 6, { 0, 0 });
        g.strokeRoundedRect ({ 740, 30, 80, 60 }, 8, 3, amber);

        // Dashes and gaps are 10 units each, starting at x = 30: the first dash covers 30 to 40
        // and the first gap 40 to 50. The probes at 35 and 45 sit in the middle of each.
        g.drawDashedLine ({ 30, 150 }, { 230, 150 }, 10, 10, 4, amber);
        g.drawPolyline ({ { 260, 170 }, { 300, 130 }, { 340, 170 } }, 4, amber);
        // One colour per point, so the middle point at (430, 150) shows lime itself and not a
        // blend.
        g.drawPolylineColoured ({ { 370, 150 }, { 430, 150 }, { 490, 150 } }, 6,
                                { juce::Colours::red, juce::Colours::lime, juce::Colours::blue });
        g.fillBetween ({ { 520, 120 }, { 620, 120 } }, { { 520, 180 }, { 620, 180 } }, amber);
        g.fillUnderCurve ({ { 650, 120 }, { 750, 120 } }, 180, juce::Colours::red, juce::Colours::blue);
    });
    ASSERT_TRUE (image.isValid());

    for (const auto& probe : { Probe { "circle", { 60, 60 }, amber, solidTolerance },
                               Probe { "diagonal gradient, mid-way", { 160, 60 }, juce::Colour (0xff800080), 6 },
                               Probe { "radial gradient centre", { 270, 60 }, juce::Colours::white, 12 },
                               Probe { "brushed metal centre", { 370, 55 }, grey, 12 },
                               Probe { "bevelled face centre", { 490, 62 }, grey, 40 },
                               Probe { "arc top", { 600, 35 }, amber, solidTolerance },
                               Probe { "shadow core", { 690, 60 }, juce::Colours::white, solidTolerance },
                               Probe { "outline left edge", { 740, 60 }, amber, solidTolerance },
                               Probe { "first dash", { 35, 150 }, amber, solidTolerance },
                               Probe { "polyline apex", { 300, 131 }, amber, 40 },
                               Probe { "coloured polyline middle", { 430, 150 }, juce::Colours::lime, 16 },
                               Probe { "band", { 570, 150 }, amber, solidTolerance },
                               Probe { "under-curve top", { 700, 121 }, juce::Colours::red, 6 },
                               Probe { "under-curve bottom", { 700, 179 }, juce::Colours::blue, 6 } })
    {
        EXPECT_LE (colourDistance (image.getPixelAt (probe.inside.x, probe.inside.y), probe.expected), probe.tolerance)
            << probe.name << ": " << image.getPixelAt (probe.inside.x, probe.inside.y).toDisplayString (false);
    }

    // Inside its hole, outside the outline's band, inside the dash gap and below the arc nothing is drawn.
    EXPECT_LE (colourDistance (image.getPixelAt (780, 60), clearColour()), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (45, 150), clearColour()), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (600, 85), clearColour()), solidTolerance);
}

TEST_F (GLRendererTest, TextIsDrawnForLatinAndRegisteredChineseButNotForAnUnregisteredCharacter)
{
    const juce::Rectangle<int> latinArea { 100, 100, 300, 40 };
    const juce::Rectangle<int> chineseArea { 100, 200, 300, 40 };
    const juce::Rectangle<int> unregisteredArea { 100, 300, 300, 40 };

    const auto image = render ([&] (GLUi& g) {
        // None of the registered labels contains a Latin letter. These glyphs come from the fixed
        // characters the atlas holds in any case.
        g.drawText ("Tarvelo", latinArea.toFloat(), juce::Justification::centred, 17, juce::Colours::white, true);
        g.drawText (utf8 ("降噪已关闭"), chineseArea.toFloat(), juce::Justification::centred, 15, juce::Colours::white, true);
        g.drawText (juce::String::charToString (0x9f8d), unregisteredArea.toFloat(), juce::Justification::centred,
                    15, juce::Colours::white, false);
    });
    ASSERT_TRUE (image.isValid());

    EXPECT_GT (countDrawnPixels (image, latinArea), 100);
    EXPECT_GT (countDrawnPixels (image, chineseArea), 150);
    // Exactly zero, so not even a placeholder box may stand in for a character the atlas lacks.
    EXPECT_EQ (countDrawnPixels (image, unregisteredArea), 0);
}

TEST_F (GLRendererTest, TextDrawnBeforeAShapeLiesBeneathItAndTextAfterTheLastShapeIsDrawn)
{
    const auto image = render ([] (GLUi& g) {
        // Text is queued while shapes are drawn, so this order holds only if drawing the rectangle
        // first flushes the text waiting before it. Otherwise the white letters would end up on
        // top of the blue.
        g.drawText ("MMMM", { 100, 100, 200, 40 }, juce::Justification::centred, 17, juce::Colours::white, true);
        g.fillRoundedRect ({ 100, 100, 200, 40 }, 0, solidBlue);

        // Queued under a clip that hides it, but flushed after the clip is popped.
        g.pushClip ({ 0, 0, 10, 10 });
        g.drawText ("MMMM", { 100, 200, 200, 40 }, juce::Justification::centred, 17, juce::Colours::white, true);
        g.popClip();
    });
    ASSERT_TRUE (image.isValid());

    // Inside the rectangle's anti-aliased rim only its own colour may show.
    auto coveredTextPixels = 0;

    for (int y = 102; y < 138; ++y)
        for (int x = 102; x < 298; ++x)
            if (colourDistance (image.getPixelAt (x, y), solidBlue) > solidTolerance)
                ++coveredTextPixels;

    EXPECT_EQ (coveredTextPixels, 0);
    // The clip in force at the flush is the one that counts for text, not the one at the time of
    // drawText. This text shows although its own clip excluded it.
    EXPECT_GT (countDrawnPixels (image, { 100, 200, 200, 40 }), 100);
}

TEST_F (GLRendererTest, ClosingAndRecreatingTheContextUploadsTheSameAtlasAgain)
{
    // Shared by both frames, so any difference between them comes from the new context.
    const auto scene = [] (GLUi& g) {
        g.drawText (utf8 ("Tarvelo 阈值 比例"), { 100, 100, 400, 40 }, juce::Justification::centredLeft, 15, juce::Colours::white, false);
        g.fillRoundedRect ({ 100, 200, 100, 50 }, 8, solidBlue);
    };

    const auto before = render (scene);
    ASSERT_TRUE (before.isValid());
    // A juce::Image is a counted handle to shared pixel data. Holding this copy keeps the first
    // atlas alive for the comparison below.
    const auto atlasBefore = ui.getGlyphAtlas().image;
    ASSERT_TRUE (atlasBefore.isValid());

    harness->detach();
    ASSERT_FALSE (ui.hasStarted());

    harness->attach();
    ASSERT_TRUE (ui.isReady());

    const auto after = harness->render (scene, "AfterRecreation");
    ASSERT_TRUE (after.isValid());

    // Image equality asks whether two handles share the same pixel data, not whether their pixels
    // match. An atlas rebuilt with identical contents would therefore fail here.
    EXPECT_TRUE (ui.getGlyphAtlas().image == atlasBefore) << "The atlas image was rebuilt";
    // Needed beside the pixel comparison, since two frames that both lacked their text would also
    // be equal.
    EXPECT_GT (countDrawnPixels (after, { 100, 100, 400, 40 }), 100);

    auto differing = 0;

    for (int y = 0; y < canvasHeight; ++y)
        for (int x = 0; x < canvasWidth; ++x)
            if (colourDistance (before.getPixelAt (x, y), after.getPixelAt (x, y)) > 1)
                ++differing;

    EXPECT_EQ (differing, 0);
}

TEST (GLRendererWindow, CanvasIsCentredWithItsAspectRatioOnAWiderSurface)
{
    ASSERT_TRUE (GLTestHarness::hasDisplay()) << "No X display: the suite must run under xvfb-run";

    // A plain TEST, because the fixture's window always has the canvas size. The renderer is again
    // declared before the harness, so that it outlives it.
    GLUi ui;
    GLTestHarness harness (ui, 1000, canvasHeight);
    harness.attach();
    ASSERT_TRUE (ui.isReady());

    const auto image = harness.render ([] (GLUi& g) { g.fillRoundedRect ({ 0, 0, 860, 638 }, 0, juce::Colours::white); },
                                       "CanvasOnWiderSurface");
    ASSERT_TRUE (image.isValid());

    // No texts were registered, so the first frame built the atlas of the fixed characters itself,
    // though it drew no text.
    EXPECT_TRUE (ui.getGlyphAtlas().image.isValid());
    EXPECT_EQ (ui.getGlyphAtlas().table (0, false).count ('A'), 1u);
    // Fatal, because the probes below hold only for a surface 1000 pixels wide: the canvas then
    // covers x 70 to 930, and each edge is sampled two pixels inside and two outside.
    ASSERT_EQ (image.getWidth(), 1000);

    // Scale 1, offset (70, 0): bars of the clear colour on both sides.
    EXPECT_LE (colourDistance (image.getPixelAt (68, 300), clearColour()), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (72, 300), juce::Colours::white), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (928, 300), juce::Colours::white), solidTolerance);
    EXPECT_LE (colourDistance (image.getPixelAt (932, 300), clearColour()), solidTolerance);
}

TEST (GLRendererWindow, ProgramsThatFailToBuildLeaveTheRendererStartedButNotReady)
{
    ASSERT_TRUE (GLTestHarness::hasDisplay()) << "No X display: the suite must run under xvfb-run";

    // The smallest pair of sources expected to build. Each case replaces just one of the four
    // stages, so the failure can come from nowhere else.
    static constexpr const char* vertex = "void main() { gl_Position = vec4 (0.0); }\n";
    static constexpr const char* fragment = "void main() { gl_FragColor = vec4 (1.0); }\n";

    // Compiles, but the declared function has no body anywhere, so only the link fails.
    static constexpr const char* unlinkableFragment = "void missing();\nvoid main() { missing(); gl_FragColor = vec4 (1.0); }\n";

    // Does not compile; a driver may still link the vertex stage alone.
    static constexpr const char* uncompilableFragment = "void main() { gl_FragColor = vec4 (1.0) }\n";

    struct Case
    {
        const char* name;
        // In order: shape vertex, shape fragment, text vertex, text fragment.
        GLUi::ProgramSources sources;
    };

    for (const auto& c : { Case { "shape program fails to link", { vertex, unlinkableFragment, vertex, fragment } },
                           Case { "shape fragment fails to compile", { vertex, uncompilableFragment, vertex, fragment } },
                           Case { "text fragment fails to compile", { vertex, fragment, vertex, uncompilableFragment } } })
    {
        SCOPED_TRACE (c.name);
        // A new renderer and window for each case, so no program or flag carries over from the one
        // before.
        GLUi ui (c.sources);
        GLTestHarness harness (ui, canvasWidth, canvasHeight);
        harness.attach();

        ASSERT_TRUE (ui.hasStarted());
        EXPECT_FALSE (ui.isReady());

        // No frame reaches the draw callback.
        GLTestHarness::waitFor ([] { return false; }, 300);
        // The predicate above is never true, so that wait runs its full length. Read at once, the
        // count could be 0 merely because no frame had come due yet.
        EXPECT_EQ (harness.framesRendered(), 0);

        harness.detach();
        EXPECT_FALSE (ui.hasStarted());
        EXPECT_FALSE (ui.isReady());
    }
}

TEST_F (GLRendererTest, StaticLayerIsPaintedOncePerContextWhileCachedAndInEveryFrameOtherwise)
{
    // Atomic because the layer is painted on the OpenGL render thread while the test reads the
    // count on its own.
    std::atomic<int> paintings { 0 };
    ui.onRenderStaticLayer = [&paintings] (GLUi& g) {
        ++paintings;
        g.fillRoundedRect ({ 100, 100, 200, 100 }, 0, solidBlue);
    };

    const auto scene = [] (GLUi& g) { g.fillRoundedRect ({ 250, 150, 100, 100 }, 0, juce::Colours::white); };

    // The harness's own frame routine starts with beginFrame, which clears what the layer put down,
    // so only the count is looked at in these frames.
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE (harness->render (scene, "CachedStaticLayer").isValid());

    EXPECT_EQ (paintings.load(), 1) << "the cached layer was painted again without any change";

    // A cached layer belongs to its context and is lost with it, so the next context has to paint
    // it once more: the count goes from 1 to 2.
    harness->detach();
    harness->attach();
    ASSERT_TRUE (harness->render (scene, "CachedStaticLayerAfterRecreation").isValid());
    EXPECT_EQ (paintings.load(), 2) << "a new context did not paint its layer";

    ui.setStaticLayerCaching (false);

    // A frame already on its way when caching was switched off may or may not paint the layer, and
    // may be the one that draws the next scene asked for: that one is let through first.
    ASSERT_TRUE (harness->render (scene, "PaintedStaticLayer").isValid());
    // Both counts are taken as starting points, since the number of paintings up to here is not
    // fixed.
    const auto paintingsBefore = paintings.load();
    const auto framesBefore = harness->framesRendered();

    for (int frame = 0; frame < 2; ++frame)
        ASSERT_TRUE (harness->render (scene, "PaintedStaticLayer").isValid());

    // Each of the two frames asked for after it paints the layer.
    EXPECT_GE (harness->framesRendered() - framesBefore, 2);
    // Lower bounds and not equalities, because the context may draw more frames than the test asks
    // for, and each of those paints the layer as well.
    EXPECT_GE (paintings.load() - paintingsBefore, 2);
}
