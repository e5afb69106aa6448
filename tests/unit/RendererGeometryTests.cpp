// Canvas fit, clip stack and shape geometry: everything the renderer computes
// before it touches OpenGL.

#include <gtest/gtest.h>

#include "renderer/GLUi.h"

#include <cmath>

namespace
{
    // For canvas units, where float rounding is the only difference expected.
    constexpr float geometryTolerance = 1.0e-4f;
    // One and a half steps of an 8-bit channel, so a blend may round to either neighbouring step.
    constexpr float colourTolerance = 1.5f / 255.0f;

    // One capsule of a list, reduced to what the tests compare; the thickness stays halved, as the
    // vertices carry it.
    struct Segment
    {
        juce::Point<float> start, end;
        float halfThickness;
    };

    /** The segments of a capsule list, read from the first vertex of each capsule. */
    std::vector<Segment> segmentsOf (const std::vector<float>& list)
    {
        // Six vertices of 11 floats, so 66 floats for one capsule.
        constexpr auto capsuleFloats = static_cast<size_t> (VertexLayout::capsuleFloats * VertexLayout::verticesPerQuad);
        std::vector<Segment> segments;

        // The end points and half thickness are repeated in the six vertices, so the first is
        // enough. The bound keeps an incomplete capsule at the end from being read.
        for (size_t i = 0; i + capsuleFloats <= list.size(); i += capsuleFloats)
            segments.push_back ({ { list[i + 6], list[i + 7] }, { list[i + 8], list[i + 9] }, list[i + 10] });

        return segments;
    }

    /** RGBA of vertex i of a list with the given vertex size. */
    std::array<float, 4> vertexColour (const std::vector<float>& list, size_t i, size_t vertexFloats)
    {
        // The colour follows the first two floats in both the capsule and the quad layout, so one
        // reader serves both once it knows the vertex size.
        const auto* v = list.data() + i * vertexFloats + 2;
        return { v[0], v[1], v[2], v[3] };
    }

    void expectColour (const std::array<float, 4>& actual, float r, float g, float b, float a)
    {
        EXPECT_NEAR (actual[0], r, colourTolerance);
        EXPECT_NEAR (actual[1], g, colourTolerance);
        EXPECT_NEAR (actual[2], b, colourTolerance);
        EXPECT_NEAR (actual[3], a, colourTolerance);
    }

    // Takes width and height, not the right and bottom edges.
    void expectRect (const juce::Rectangle<float>& actual, float x, float y, float w, float h)
    {
        EXPECT_NEAR (actual.getX(), x, geometryTolerance);
        EXPECT_NEAR (actual.getY(), y, geometryTolerance);
        EXPECT_NEAR (actual.getWidth(), w, geometryTolerance);
        EXPECT_NEAR (actual.getHeight(), h, geometryTolerance);
    }

    const juce::Colour opaqueRed { 0xffff0000 };
    const juce::Colour opaqueBlue { 0xff0000ff };
}

//==============================================================================
TEST (RendererCanvasFit, KeepsTheAspectRatioAndCentresTheCanvas)
{
    struct Case
    {
        float width, height, scale, offsetX, offsetY;
    };

    // The canvas is 860 x 638 and the scale is the smaller of the two ratios. At 430 x 638 the
    // width decides: scale 0.5, a canvas 319 high, and (638 - 319) / 2 = 159.5 left above it.
    for (const auto& c : { Case { 860, 638, 1, 0, 0 },
                           Case { 1720, 1276, 2, 0, 0 },
                           Case { 1000, 638, 1, 70, 0 },
                           Case { 860, 1000, 1, 0, 181 },
                           Case { 430, 638, 0.5f, 0, 159.5f } })
    {
        const auto fit = GLUi::fitCanvas (c.width, c.height);
        EXPECT_NEAR (fit.scale, c.scale, geometryTolerance) << c.width << " x " << c.height;
        EXPECT_NEAR (fit.offsetX, c.offsetX, geometryTolerance) << c.width << " x " << c.height;
        EXPECT_NEAR (fit.offsetY, c.offsetY, geometryTolerance) << c.width << " x " << c.height;
    }
}

//==============================================================================
TEST (RendererClipStack, NestedClipsIntersectAndPopRestoresTheOuterClip)
{
    ClipStack clips;
    clips.push ({ 0, 0, 100, 100 });
    clips.push ({ 50, 20, 100, 30 });
    // The second clip reaches x 150 but the outer one ends at 100, so the width shrinks from 100
    // to 50. Vertically it lies inside and keeps its 30.
    expectRect (clips.top(), 50, 20, 50, 30);

    // The stack holds intersections, so the outer clip comes back as it was pushed.
    clips.pop();
    expectRect (clips.top(), 0, 0, 100, 100);
}

TEST (RendererClipStack, DisjointClipPushesAnEmptyRectangleThatHidesEverything)
{
    ClipStack clips;
    clips.push ({ 0, 0, 100, 100 });
    // Starts at x 150, past the outer clip's right edge at 100. It still takes a place on the
    // stack, so that its own pop below does not remove the outer clip.
    clips.push ({ 150, 0, 50, 50 });
    expectRect (clips.top(), 0, 0, 0, 0);

    // The three values are scale, x offset and y offset; these leave the coordinates unchanged.
    const auto device = clips.toDevice ({ 1, 0, 0 });
    // An empty clip must stay enabled. Disabled means no clipping, which would show everything
    // instead of nothing.
    EXPECT_TRUE (device.enabled);
    EXPECT_LE (device.right - device.left, 0.0f);

    clips.pop();
    expectRect (clips.top(), 0, 0, 100, 100);
}

TEST (RendererClipStack, PopOnAnEmptyStackDoesNothingAndAnEmptyStackDisablesTheClip)
{
    ClipStack clips;
    clips.pop();
    EXPECT_TRUE (clips.isEmpty());

    // The scale and offset are not neutral on purpose: the expected 0, 0, 1, 1 shows that they are
    // not applied when there is no clip.
    const auto device = clips.toDevice ({ 2, 10, 0 });
    EXPECT_FALSE (device.enabled);
    EXPECT_FLOAT_EQ (device.left, 0.0f);
    EXPECT_FLOAT_EQ (device.top, 0.0f);
    EXPECT_FLOAT_EQ (device.right, 1.0f);
    EXPECT_FLOAT_EQ (device.bottom, 1.0f);
}

TEST (RendererClipStack, MapsCanvasUnitsToDevicePixelsWithScaleAndOffset)
{
    ClipStack clips;
    clips.push ({ 5, 5, 10, 10 });

    const auto device = clips.toDevice ({ 2, 10, 0 });
    EXPECT_TRUE (device.enabled);
    // Edges are scaled first and then moved: left 5 * 2 + 10 = 20, right 15 * 2 + 10 = 40. The y
    // offset is 0, so top and bottom are 10 and 30.
    EXPECT_FLOAT_EQ (device.left, 20.0f);
    EXPECT_FLOAT_EQ (device.top, 10.0f);
    EXPECT_FLOAT_EQ (device.right, 40.0f);
    EXPECT_FLOAT_EQ (device.bottom, 30.0f);
}

//==============================================================================
TEST (RendererShapes, DegenerateQuadInputDrawsNothing)
{
    // A valid rectangle, so that where it is used below another argument must be the reason for an
    // empty result.
    const juce::Rectangle<float> r { 10, 10, 50, 20 };

    EXPECT_FALSE (ShapeGeometry::roundedRect (r, 4, juce::Colours::transparentBlack).has_value());
    EXPECT_FALSE (ShapeGeometry::roundedRect ({ 10, 10, 0, 20 }, 4, opaqueRed).has_value());
    EXPECT_FALSE (ShapeGeometry::roundedRect ({ 10, 10, 50, -1 }, 4, opaqueRed).has_value());
    EXPECT_FALSE (ShapeGeometry::circle ({ 100, 100 }, 0, opaqueRed).has_value());
    EXPECT_FALSE (ShapeGeometry::radialGradientCircle ({ 100, 100 }, -1, opaqueRed, opaqueBlue).has_value());
    EXPECT_FALSE (ShapeGeometry::outline (r, 4, 0, opaqueRed).has_value());
    // White with zero alpha: visibility is decided by the alpha, not by the colour channels.
    EXPECT_FALSE (ShapeGeometry::outline (r, 4, 1, juce::Colours::transparentWhite).has_value());
    // The arguments after the centre are radius, thickness and the two angles. Here the thickness
    // is 0, in the next line the radius.
    EXPECT_FALSE (ShapeGeometry::arc ({ 0, 0 }, 10, 0, 0, 1, opaqueRed).has_value());
    EXPECT_FALSE (ShapeGeometry::arc ({ 0, 0 }, 0, 2, 0, 1, opaqueRed).has_value());
    EXPECT_FALSE (ShapeGeometry::shadow (r, 4, juce::Colours::transparentBlack, 3, {}).has_value());
    EXPECT_FALSE (ShapeGeometry::gradientRect ({ 0, 0, 10, 0 }, 0, opaqueRed, opaqueBlue, { 0, 1 }).has_value());
}

TEST (RendererShapes, NegativeCornerRadiusGivesSquareCorners)
{
    const auto quad = ShapeGeometry::roundedRect ({ 10, 10, 50, 20 }, -3, opaqueRed);
    ASSERT_TRUE (quad.has_value());
    EXPECT_EQ (quad->mode, ShapeMode::flat);
    // The radius is clamped to 0 rather than the shape being rejected, unlike a negative width or
    // height.
    EXPECT_FLOAT_EQ (quad->radius, 0.0f);
}

TEST (RendererShapes, CircleIsASquareQuadAroundItsCentre)
{
    const auto quad = ShapeGeometry::circle ({ 100, 100 }, 10, opaqueRed);
    ASSERT_TRUE (quad.has_value());
    expectRect (quad->area, 90, 90, 20, 20);
    EXPECT_FLOAT_EQ (quad->radius, 10.0f);
}

TEST (RendererShapes, ArcIgnoresTheOrderOfItsAnglesAndSkipsSpansBelowHalfAThousandth)
{
    const auto forward = ShapeGeometry::arc ({ 50, 60 }, 20, 4, 1.0f, 2.0f, opaqueRed);
    const auto backward = ShapeGeometry::arc ({ 50, 60 }, 20, 4, 2.0f, 1.0f, opaqueRed);
    ASSERT_TRUE (forward.has_value());
    ASSERT_TRUE (backward.has_value());

    EXPECT_EQ (forward->mode, ShapeMode::arcStroke);
    // An arc is stored as middle angle, half span, radius and half thickness. From 1 to 2 the
    // middle is 1.5 and the half span 0.5, which come out the same with the angles swapped.
    EXPECT_FLOAT_EQ (forward->p0, 1.5f);
    EXPECT_FLOAT_EQ (forward->p1, 0.5f);
    EXPECT_FLOAT_EQ (forward->p2, 20.0f);
    EXPECT_FLOAT_EQ (forward->p3, 2.0f);
    // The stroke reaches half its thickness beyond the radius: 20 + 2 = 22 on each side of (50,
    // 60), hence 28, 38 and a side of 44.
    expectRect (forward->area, 28, 38, 44, 44);

    EXPECT_FLOAT_EQ (backward->p0, forward->p0);
    EXPECT_FLOAT_EQ (backward->p1, forward->p1);
    EXPECT_EQ (backward->area, forward->area);

    // Spans of 0.0004 and 0.0006 lie on either side of the limit of 0.0005.
    EXPECT_FALSE (ShapeGeometry::arc ({ 50, 60 }, 20, 4, 1.0f, 1.0004f, opaqueRed).has_value());
    EXPECT_TRUE (ShapeGeometry::arc ({ 50, 60 }, 20, 4, 1.0f, 1.0006f, opaqueRed).has_value());
}

TEST (RendererShapes, ShadowIsAHardFillUpToThreeQuartersBlurAndASoftGrownQuadBeyond)
{
    const juce::Rectangle<float> r { 10, 20, 30, 40 };
    const juce::Point<float> offset { 1, 2 };

    // A blur of exactly 0.75 still gives the hard form, which is the rectangle moved by the offset
    // at its own size. The negative corner becomes 0.
    const auto hard = ShapeGeometry::shadow (r, -2, opaqueRed, 0.75f, offset);
    ASSERT_TRUE (hard.has_value());
    EXPECT_EQ (hard->mode, ShapeMode::flat);
    EXPECT_FLOAT_EQ (hard->radius, 0.0f);
    expectRect (hard->area, 11, 22, 30, 40);

    const auto soft = ShapeGeometry::shadow (r, 5, opaqueRed, 0.76f, offset);
    ASSERT_TRUE (soft.has_value());
    EXPECT_EQ (soft->mode, ShapeMode::softShadow);
    EXPECT_FLOAT_EQ (soft->p0, 0.76f);
    EXPECT_FLOAT_EQ (soft->radius, 5.0f);
    // The quad is moved by the offset and grown by the blur on each side: x = 10 + 1 - 0.76 =
    // 10.24 and width = 30 + 2 * 0.76 = 31.52. The corner radius is not grown.
    expectRect (soft->area, 10.24f, 21.24f, 31.52f, 41.52f);
}

TEST (RendererShapes, GradientDirectionAndOutlineHalfThicknessReachTheShader)
{
    // The direction has a length other than 1 and must arrive as given, without being normalised.
    const auto gradient = ShapeGeometry::gradientRect ({ 0, 0, 10, 10 }, -1, opaqueRed, opaqueBlue, { 0.3f, 0.7f });
    ASSERT_TRUE (gradient.has_value());
    EXPECT_EQ (gradient->mode, ShapeMode::linearGradient);
    EXPECT_FLOAT_EQ (gradient->p0, 0.3f);
    EXPECT_FLOAT_EQ (gradient->p1, 0.7f);
    EXPECT_FLOAT_EQ (gradient->radius, 0.0f);
    EXPECT_EQ (gradient->colourA, opaqueRed);
    EXPECT_EQ (gradient->colourB, opaqueBlue);

    const auto outline = ShapeGeometry::outline ({ 0, 0, 10, 10 }, 3, 1.5f, opaqueRed);
    ASSERT_TRUE (outline.has_value());
    EXPECT_EQ (outline->mode, ShapeMode::outline);
    // The outline passes half of its thickness: 1.5 / 2.
    EXPECT_FLOAT_EQ (outline->p0, 0.75f);
}

//==============================================================================
TEST (RendererCapsules, CapsuleVerticesCarryTheSegmentAndTheEndColours)
{
    std::vector<float> list;
    // The 0.5 is already a half thickness and is stored as it is, whereas line and polyline
    // functions take the full thickness and halve it.
    ShapeGeometry::appendCapsule (list, { 1, 2 }, { 3, 4 }, 0.5f, opaqueRed, opaqueBlue);
    ASSERT_EQ (list.size(), 66u);

    for (size_t v = 0; v < 6; ++v)
    {
        const auto* vertex = list.data() + v * VertexLayout::capsuleFloats;
        // The first float is -1 at the start and 1 at the end of the capsule, the second tells its
        // two sides apart. The colour must follow the first, so red belongs to the start and blue
        // to the end.
        const auto atStart = vertex[0] < 0.0f;
        EXPECT_FLOAT_EQ (std::abs (vertex[0]), 1.0f);
        EXPECT_FLOAT_EQ (std::abs (vertex[1]), 1.0f);
        expectColour (vertexColour (list, v, VertexLayout::capsuleFloats), atStart ? 1.0f : 0.0f, 0.0f, atStart ? 0.0f : 1.0f, 1.0f);
        EXPECT_FLOAT_EQ (vertex[6], 1.0f);
        EXPECT_FLOAT_EQ (vertex[7], 2.0f);
        EXPECT_FLOAT_EQ (vertex[8], 3.0f);
        EXPECT_FLOAT_EQ (vertex[9], 4.0f);
        EXPECT_FLOAT_EQ (vertex[10], 0.5f);
    }
}

TEST (RendererCapsules, DashesFollowDashAndGapAndTheLastIsCutAtTheEndPoint)
{
    struct Case
    {
        float length, dash, gap;
        std::vector<std::pair<float, float>> dashes;
    };

    // Dashes begin at multiples of dash plus gap. With 3 and 2, a length of 10 gets no third dash,
    // as it would begin on the end point, while 11 gets one cut to 1 unit. A gap of 0 is raised to
    // 0.1, so dashes begin 3.1 apart and the fourth is cut from 12.3 to 10.
    for (const auto& c : { Case { 10, 3, 2, { { 0, 3 }, { 5, 8 } } },
                           Case { 11, 3, 2, { { 0, 3 }, { 5, 8 }, { 10, 11 } } },
                           Case { 10, 3, 0, { { 0, 3 }, { 3.1f, 6.1f }, { 6.2f, 9.2f }, { 9.3f, 10 } } } })
    {
        // Along a diagonal, so that the direction is applied to both coordinates.
        const juce::Point<float> start { 5, 7 };
        // Has length 1 (0.36 + 0.64 = 1), so distances along the line equal the lengths in the
        // table.
        const juce::Point<float> unit { 0.6f, 0.8f };
        const auto segments = segmentsOf (ShapeGeometry::dashedLine (start, start + unit * c.length, c.dash, c.gap, 2, opaqueRed));

        // Stops the test on a wrong count, because the loop below indexes the expected dashes by
        // the segments found.
        ASSERT_EQ (segments.size(), c.dashes.size()) << "length " << c.length << ", gap " << c.gap;

        for (size_t i = 0; i < segments.size(); ++i)
        {
            const auto expectedStart = start + unit * c.dashes[i].first;
            const auto expectedEnd = start + unit * c.dashes[i].second;
            EXPECT_NEAR (segments[i].start.x, expectedStart.x, geometryTolerance);
            EXPECT_NEAR (segments[i].start.y, expectedStart.y, geometryTolerance);
            EXPECT_NEAR (segments[i].end.x, expectedEnd.x, geometryTolerance);
            EXPECT_NEAR (segments[i].end.y, expectedEnd.y, geometryTolerance);
            EXPECT_FLOAT_EQ (segments[i].halfThickness, 1.0f);
        }
    }
}

TEST (RendererCapsules, DegenerateLinesDrawNothing)
{
    EXPECT_TRUE (ShapeGeometry::line ({ 0, 0 }, { 10, 0 }, 0, opaqueRed).empty());
    EXPECT_TRUE (ShapeGeometry::line ({ 0, 0 }, { 10, 0 }, 1, juce::Colours::transparentBlack).empty());
    // The line is only 0.005 long, too short to draw even though dash, gap and thickness are
    // valid.
    EXPECT_TRUE (ShapeGeometry::dashedLine ({ 0, 0 }, { 0.005f, 0 }, 3, 2, 1, opaqueRed).empty());
    EXPECT_TRUE (ShapeGeometry::dashedLine ({ 0, 0 }, { 10, 0 }, 0, 2, 1, opaqueRed).empty());
    // A single point has no segment.
    EXPECT_TRUE (ShapeGeometry::polyline ({ { 0, 0 } }, 1, opaqueRed).empty());
    EXPECT_TRUE (ShapeGeometry::polyline ({ { 0, 0 }, { 1, 1 } }, -1, opaqueRed).empty());
}

TEST (RendererCapsules, PolylineGivesOneCapsulePerSegmentInOneList)
{
    const auto segments = segmentsOf (ShapeGeometry::polyline ({ { 0, 0 }, { 10, 0 }, { 10, 10 } }, 3, opaqueRed));
    ASSERT_EQ (segments.size(), 2u);
    // The second capsule starts at the point where the first ends, so the line has no break at the
    // corner.
    EXPECT_EQ (segments[1].start, (juce::Point<float> { 10, 0 }));
    EXPECT_EQ (segments[1].end, (juce::Point<float> { 10, 10 }));
    EXPECT_FLOAT_EQ (segments[0].halfThickness, 1.5f);
}

TEST (RendererCapsules, ColouredPolylineNeedsAColourPerPointAndShadesEachSegmentBetweenThem)
{
    // Five points with four colours: a count that does not match gives an empty list, not a partly
    // coloured line.
    const std::vector<juce::Point<float>> five { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 }, { 4, 0 } };
    EXPECT_TRUE (ShapeGeometry::polylineColoured (five, 1, { opaqueRed, opaqueRed, opaqueRed, opaqueRed }).empty());

    const auto green = juce::Colour (0xff00ff00);
    const auto list = ShapeGeometry::polylineColoured ({ { 0, 0 }, { 1, 0 }, { 2, 0 } }, 1, { opaqueRed, green, opaqueBlue });
    ASSERT_EQ (list.size(), 2u * 66u);

    // Vertex 0 is a start corner, vertex 1 an end corner; the second capsule starts at vertex 6.
    expectColour (vertexColour (list, 0, VertexLayout::capsuleFloats), 1, 0, 0, 1);
    expectColour (vertexColour (list, 1, VertexLayout::capsuleFloats), 0, 1, 0, 1);
    // The same green as at the end of the first capsule, so the shading runs on without a jump at
    // the shared point.
    expectColour (vertexColour (list, 6, VertexLayout::capsuleFloats), 0, 1, 0, 1);
    expectColour (vertexColour (list, 7, VertexLayout::capsuleFloats), 0, 0, 1, 1);
}

//==============================================================================
TEST (RendererFills, FillBetweenUsesTheShorterEdgeAndOneColour)
{
    // In both edges x equals the index of the point, so an x above 3 can only come from the two
    // extra points of b.
    const std::vector<juce::Point<float>> a { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 3, 0 } };
    const std::vector<juce::Point<float>> b { { 0, 5 }, { 1, 5 }, { 2, 5 }, { 3, 5 }, { 4, 5 }, { 5, 5 } };
    const auto list = ShapeGeometry::band (a, b, opaqueRed);

    // Four usable points make three strips of two triangles each.
    constexpr size_t triangles = 6;
    ASSERT_EQ (list.size(), triangles * 3 * VertexLayout::quadFloats);

    for (size_t v = 0; v < triangles * 3; ++v)
    {
        expectColour (vertexColour (list, v, VertexLayout::quadFloats), 1, 0, 0, 1);
        EXPECT_LE (list[v * VertexLayout::quadFloats], 3.0f) << "a point beyond the shorter edge was used";
    }

    EXPECT_TRUE (ShapeGeometry::band ({ { 0, 0 } }, b, opaqueRed).empty());
    EXPECT_TRUE (ShapeGeometry::band (a, b, juce::Colours::transparentBlack).empty());
}

TEST (RendererFills, UnderCurveRampsFromTopAtTheHighestPointToBottomAtTheBaseline)
{
    // Highest point y 10, baseline 50: the point at y 30 lies halfway down the ramp.
    const auto list = ShapeGeometry::underCurve ({ { 0, 10 }, { 10, 30 } }, 50, opaqueRed, opaqueBlue);
    // Two points span one strip, which takes two triangles of three vertices.
    ASSERT_EQ (list.size(), 6u * VertexLayout::quadFloats);

    // (30 - 10) / (50 - 10) = 0.5, which is 128 of 255 when held in 8 bits. Red falls by this
    // share and blue rises by it.
    const auto halfway = 128.0f / 255.0f;

    // (P0, P1, P0 on the baseline), then (P1, P1 on the baseline, P0 on the baseline).
    expectColour (vertexColour (list, 0, VertexLayout::quadFloats), 1, 0, 0, 1);
    expectColour (vertexColour (list, 1, VertexLayout::quadFloats), 1.0f - halfway, 0, halfway, 1);
    expectColour (vertexColour (list, 2, VertexLayout::quadFloats), 0, 0, 1, 1);
    expectColour (vertexColour (list, 3, VertexLayout::quadFloats), 1.0f - halfway, 0, halfway, 1);
    expectColour (vertexColour (list, 4, VertexLayout::quadFloats), 0, 0, 1, 1);
    expectColour (vertexColour (list, 5, VertexLayout::quadFloats), 0, 0, 1, 1);

    // Vertices 2 and 4 lie on the baseline: they keep the x of their curve point, 0 and 10, and
    // take 50 as y.
    EXPECT_FLOAT_EQ (list[2 * VertexLayout::quadFloats], 0.0f);
    EXPECT_FLOAT_EQ (list[2 * VertexLayout::quadFloats + 1], 50.0f);
    EXPECT_FLOAT_EQ (list[4 * VertexLayout::quadFloats], 10.0f);
    EXPECT_FLOAT_EQ (list[4 * VertexLayout::quadFloats + 1], 50.0f);
}

TEST (RendererFills, UnderCurveBelowItsBaselineTakesTheBottomColourEverywhere)
{
    // As y grows downwards, even the highest point, at 60, lies below the baseline at 50. The ramp
    // then has no height to divide by, and the bottom colour is used throughout.
    const auto list = ShapeGeometry::underCurve ({ { 0, 60 }, { 10, 70 }, { 20, 65 } }, 50, opaqueRed, opaqueBlue);
    ASSERT_EQ (list.size(), 12u * VertexLayout::quadFloats);

    for (size_t v = 0; v < 12; ++v)
        expectColour (vertexColour (list, v, VertexLayout::quadFloats), 0, 0, 1, 1);
}

TEST (RendererFills, UnderCurveNeedsTwoPointsAndOneVisibleColour)
{
    EXPECT_TRUE (ShapeGeometry::underCurve ({ { 0, 10 } }, 50, opaqueRed, opaqueBlue).empty());
    EXPECT_TRUE (ShapeGeometry::underCurve ({ { 0, 10 }, { 1, 10 } }, 50, juce::Colours::transparentBlack,
                                            juce::Colours::transparentWhite)
                     .empty());
    // One visible colour is enough, since the ramp then still shows part of the fill.
    EXPECT_FALSE (ShapeGeometry::underCurve ({ { 0, 10 }, { 1, 10 } }, 50, juce::Colours::transparentBlack, opaqueBlue).empty());
}

//==============================================================================
TEST (RendererOutline, RingPiecesCoverEveryPixelTheOutlineShadesAndNeverOverlap)
{
    struct Case
    {
        const char* name;
        juce::Rectangle<float> area;
        float corner;
        float thickness;
        // Number of rectangles expected: four around a hole, or one covering the quad when there
        // is no hole to leave out.
        size_t pieces;
    };

    // A section frame, the canvas border, a thick rounded rim, and a node ring too small to have a hole.
    const Case cases[] { { "frame", { 16.0f, 54.0f, 828.0f, 278.0f }, 14.0f, 1.0f, 4 },
                         { "border", { 0.5f, 0.5f, 859.0f, 637.0f }, 0.0f, 1.0f, 4 },
                         { "thick rim", { 100.0f, 100.0f, 120.0f, 80.0f }, 20.0f, 6.0f, 4 },
                         { "node ring", { 10.0f, 10.0f, 8.0f, 8.0f }, 4.0f, 2.0f, 1 } };

    // The outline's coverage as the shader computes it: a band of half-width w (at least half a
    // unit) around the rounded rectangle's edge, with a one-unit soft edge.
    const auto coverage = [] (const QuadDraw& q, juce::Point<float> local) {
        // Moves the origin from the quad's top left corner to its centre, so that abs() below can
        // treat the four corners as one.
        const auto half = juce::Point<float> (q.area.getWidth(), q.area.getHeight()) * 0.5f;
        const auto p = local - half;
        const juce::Point<float> d { std::abs (p.x) - half.x + q.radius, std::abs (p.y) - half.y + q.radius };
        const auto outside = juce::Point<float> (juce::jmax (d.x, 0.0f), juce::jmax (d.y, 0.0f)).getDistanceFromOrigin();
        // Signed distance to the edge: negative inside, positive outside. In the frame, a point 1
        // unit below the middle of the top edge has d.y = 138 - 139 + 14 = 13, so its distance is
        // 13 - 14 = -1.
        const auto distance = outside + juce::jmin (juce::jmax (d.x, d.y), 0.0f) - q.radius;
        // For a thickness of 1 this shades points less than 1.5 units from the edge, for the thick
        // rim less than 4.
        return std::abs (distance) < juce::jmax (q.p0, 0.5f) + 1.0f;
    };

    for (const auto& c : cases)
    {
        const auto quad = ShapeGeometry::outline (c.area, c.corner, c.thickness, juce::Colours::white);
        ASSERT_TRUE (quad.has_value()) << c.name;

        // The pieces are given as fractions of the quad's area, from 0 to 1, not in canvas units.
        const auto pieces = ShapeGeometry::outlineRing (*quad);
        EXPECT_EQ (pieces.size(), c.pieces) << c.name;

        auto area = 0.0f;

        for (size_t i = 0; i < pieces.size(); ++i)
        {
            area += pieces[i].getWidth() * pieces[i].getHeight();

            // Starting at i + 1 compares each pair once. Pieces that only share an edge do not
            // count as intersecting.
            for (size_t j = i + 1; j < pieces.size(); ++j)
                EXPECT_FALSE (pieces[i].intersects (pieces[j])) << c.name << ": pieces " << i << " and " << j << " overlap";
        }

        // The whole quad has area 1 in these fractions, so the pieces together may not exceed it.
        EXPECT_LE (area, 1.0f + geometryTolerance) << c.name;

        // Every sample the shader would shade lies in a piece, at a quarter-unit spacing.
        auto missed = 0;

        // Samples sit in the middle of quarter-unit cells, away from the quad's own edges. Steps
        // of 0.25 from 0.125 are exact in float, so the position does not drift over the long
        // rows.
        for (auto y = 0.125f; y < c.area.getHeight(); y += 0.25f)
        {
            for (auto x = 0.125f; x < c.area.getWidth(); x += 0.25f)
            {
                // Brings the sample into the fractions used by the pieces; the coverage check
                // below takes it in canvas units.
                const juce::Point<float> unit { x / c.area.getWidth(), y / c.area.getHeight() };
                const auto inPiece = std::any_of (pieces.begin(), pieces.end(), [unit] (const auto& r) { return r.contains (unit); });

                // Only a shaded sample outside the pieces counts. A piece may cover unshaded
                // samples, which costs some drawing but loses no part of the outline.
                if (coverage (*quad, { x, y }) && ! inPiece)
                    ++missed;
            }
        }

        // Checked once for the whole shape, so a gap gives one failure with its size instead of
        // one for each sample.
        EXPECT_EQ (missed, 0) << c.name;
    }
}
