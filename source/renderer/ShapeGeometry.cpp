/*
 * Works out what to draw for each shape without touching OpenGL. Simple shapes become one
 * QuadDraw, which holds a rectangle, two colours, a radius and four numbers whose meaning depends
 * on the mode; nullopt says there is nothing to show. Lines and filled curves become flat float
 * lists with six vertices per capsule or pair of triangles, and an empty list says the same. An
 * outline goes further: outlineRing cuts its rectangle into pieces and unitSquarePieces turns them
 * into vertices. The functions keep no state, but the order of floats they write must match the
 * VertexLayout offsets.
 */
#include "renderer/ShapeGeometry.h"

#include <cmath>

namespace
{
    constexpr float shortestArcSpan = 0.0005f;
    constexpr float hardShadowBlur = 0.75f;
    constexpr float shortestDashedLine = 0.01f;
    // Lower bound for the gap, which keeps the dash loop moving forward even when the gap is zero
    // or negative.
    constexpr float smallestDashGap = 0.1f;
    constexpr float smallestUnderCurveSpan = 0.001f;

    // The outline's anti-aliased edge reaches one unit beyond its half thickness; one more
    // keeps interpolation at the pieces' borders clear of it.
    constexpr float outlineEdgeReach = 1.0f;
    constexpr float outlineSafetyMargin = 1.0f;
    constexpr float thinnestOutlineHalfWidth = 0.5f;
    // A power of two, so multiples of 1/1024 between 0 and 1, and 1 minus such a multiple, are
    // exact floats.
    constexpr float ringGridSteps = 1024.0f;

    // Floats for one capsule and for one pair of triangles, used to reserve lists in a single
    // allocation.
    constexpr size_t capsuleListFloats = VertexLayout::capsuleFloats * VertexLayout::verticesPerQuad;
    constexpr size_t triangleListFloats = VertexLayout::quadFloats * VertexLayout::verticesPerQuad;

    // Rejects empty and negative areas for all the quad shapes, so later code may divide by width
    // and height.
    std::optional<QuadDraw> quad (const juce::Rectangle<float>& area, ShapeMode mode, juce::Colour a, juce::Colour b,
                                  float p0, float p1, float p2, float p3, float radius)
    {
        if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
            return std::nullopt;

        return QuadDraw { area, mode, a, b, p0, p1, p2, p3, radius };
    }

    void appendVertex (std::vector<float>& list, juce::Point<float> p, juce::Colour c)
    {
        list.insert (list.end(), { p.x, p.y, c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha() });
    }
}

namespace ShapeGeometry
{
    juce::Rectangle<float> squareAround (juce::Point<float> centre, float halfSide)
    {
        return { centre.x - halfSide, centre.y - halfSide, 2.0f * halfSide, 2.0f * halfSide };
    }

    std::optional<QuadDraw> roundedRect (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour c)
    {
        if (c.isTransparent())
            return std::nullopt;

        return quad (r, ShapeMode::flat, c, c, 0.0f, 0.0f, 0.0f, 0.0f, juce::jmax (0.0f, cornerRadius));
    }

    std::optional<QuadDraw> circle (juce::Point<float> centre, float radius, juce::Colour c)
    {
        if (radius <= 0.0f || c.isTransparent())
            return std::nullopt;

        // The radius equals half the side of the square, which rounds it into a full circle.
        return quad (squareAround (centre, radius), ShapeMode::flat, c, c, 0.0f, 0.0f, 0.0f, 0.0f, radius);
    }

    // The direction goes into p0 and p1 as given, without being normalised. Transparency is not
    // tested, since one colour may be visible while the other is not.
    std::optional<QuadDraw> gradientRect (const juce::Rectangle<float>& r, float cornerRadius,
                                          juce::Colour from, juce::Colour to, juce::Point<float> direction)
    {
        return quad (r, ShapeMode::linearGradient, from, to, direction.x, direction.y, 0.0f, 0.0f,
                     juce::jmax (0.0f, cornerRadius));
    }

    std::optional<QuadDraw> radialGradientCircle (juce::Point<float> centre, float radius, juce::Colour inner, juce::Colour outer)
    {
        if (radius <= 0.0f)
            return std::nullopt;

        return quad (squareAround (centre, radius), ShapeMode::radialGradient, inner, outer, 0.0f, 0.0f, 0.0f, 0.0f, radius);
    }

    std::optional<QuadDraw> brushedMetal (const juce::Rectangle<float>& r, juce::Colour base,
                                          juce::Colour vignette, float vignetteAmount)
    {
        return quad (r, ShapeMode::brushedMetal, base, vignette, vignetteAmount, 0.0f, 0.0f, 0.0f, 0.0f);
    }

    std::optional<QuadDraw> bevelledRect (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour face,
                                          juce::Colour edge, float bevel, float sheen)
    {
        return quad (r, ShapeMode::bevelledFace, face, edge, bevel, sheen, 0.0f, 0.0f, juce::jmax (0.0f, cornerRadius));
    }

    std::optional<QuadDraw> arc (juce::Point<float> centre, float radius, float thickness,
                                 float startAngle, float endAngle, juce::Colour c)
    {
        if (thickness <= 0.0f || radius <= 0.0f || c.isTransparent())
            return std::nullopt;

        // Sorting the angles makes their order irrelevant: 3 to 1 draws the same arc as 1 to 3.
        const auto lo = juce::jmin (startAngle, endAngle);
        const auto hi = juce::jmax (startAngle, endAngle);

        if (hi - lo < shortestArcSpan)
            return std::nullopt;

        const auto halfThickness = thickness * 0.5f;
        // The radius runs along the middle of the stroke, so the square needs half the thickness
        // more. Radius 20 and thickness 4 give a half side of 22, and angles 1 and 3 become middle
        // 2 and half span 1.
        return quad (squareAround (centre, radius + halfThickness), ShapeMode::arcStroke, c, c,
                     (lo + hi) * 0.5f, (hi - lo) * 0.5f, radius, halfThickness, 0.0f);
    }

    std::optional<QuadDraw> shadow (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour c,
                                    float blur, juce::Point<float> offset)
    {
        if (c.isTransparent())
            return std::nullopt;

        const auto radius = juce::jmax (0.0f, cornerRadius);

        // Below a pixel or so of blur the soft falloff is invisible, so a plain fill is cheaper and crisper.
        if (blur <= hardShadowBlur)
            return quad (r + offset, ShapeMode::flat, c, c, 0.0f, 0.0f, 0.0f, 0.0f, radius);

        // The rectangle grows by the blur on each side to give the falloff room: 100 by 40 with a
        // blur of 8 becomes 116 by 56. The radius stays that of the original rectangle.
        return quad (r.expanded (blur) + offset, ShapeMode::softShadow, c, c, blur, 0.0f, 0.0f, 0.0f, radius);
    }

    std::optional<QuadDraw> outline (const juce::Rectangle<float>& r, float cornerRadius, float thickness, juce::Colour c)
    {
        if (thickness <= 0.0f || c.isTransparent())
            return std::nullopt;

        // p0 carries half the thickness, which outlineRing reads back.
        return quad (r, ShapeMode::outline, c, c, thickness * 0.5f, 0.0f, 0.0f, 0.0f, juce::jmax (0.0f, cornerRadius));
    }

    // Returns pieces as fractions of the outline's area, covering the stroke and leaving out the
    // interior where the shape is large enough. The area must have a positive width and height, as
    // quad ensures.
    std::vector<juce::Rectangle<float>> outlineRing (const QuadDraw& outline)
    {
        const auto side = juce::jmax (outline.p0, thinnestOutlineHalfWidth) + outlineEdgeReach + outlineSafetyMargin;
        // The top and bottom bands include the radius so that they hold the curved corners, which
        // lets the side bands stay narrow. Thickness 1 gives a side of 0.5 + 1 + 1 = 2.5, and
        // radius 6 makes the band 8.5.
        const auto band = outline.radius + side;

        // Edges on a coarse binary grid keep all arithmetic on them exact, so neighbouring pieces
        // meet at identical coordinates and no pixel is blended twice; rounding up only widens them.
        const auto onGrid = [] (float fraction) { return std::ceil (fraction * ringGridSteps) / ringGridSteps; };
        // For an area of 200 by 100 with that band, 0.085 rounds up to 88/1024 and the left
        // fraction 0.0125 to 13/1024.
        const auto top = onGrid (band / outline.area.getHeight());
        const auto left = onGrid (side / outline.area.getWidth());

        // Here opposite bands would meet or overlap, so one piece covers everything. A height of
        // 16 with a band of 8.5 gives more than 0.53 and ends up here.
        if (top >= 0.5f || left >= 0.5f)
            return { { 0.0f, 0.0f, 1.0f, 1.0f } };

        const auto bottom = 1.0f - top;
        const auto right = 1.0f - left;
        using Piece = juce::Rectangle<float>;

        // The top and bottom pieces span the full width, and the sides fill only the height
        // between them, so no two pieces overlap.
        return { Piece::leftTopRightBottom (0.0f, 0.0f, 1.0f, top),
                 Piece::leftTopRightBottom (0.0f, bottom, 1.0f, 1.0f),
                 Piece::leftTopRightBottom (0.0f, top, left, bottom),
                 Piece::leftTopRightBottom (right, top, 1.0f, bottom) };
    }

    std::vector<float> unitSquarePieces (const std::vector<juce::Rectangle<float>>& pieces)
    {
        std::vector<float> list;
        list.reserve (pieces.size() * triangleListFloats);

        for (const auto& r : pieces)
        {
            const juce::Point<float> topLeft { r.getX(), r.getY() }, topRight { r.getRight(), r.getY() },
                bottomLeft { r.getX(), r.getBottom() }, bottomRight { r.getRight(), r.getBottom() };

            // Both triangles use the same two points for their shared diagonal, so there is
            // neither a gap nor an overlap. The outline's own colours travel as uniforms; white
            // just fills the colour slot of the layout.
            for (const auto& p : { topLeft, bottomLeft, topRight, topRight, bottomLeft, bottomRight })
                appendVertex (list, p, juce::Colours::white);
        }

        return list;
    }

    std::optional<QuadDraw> knobBody (juce::Point<float> centre, float bodyRadius, juce::Colour face, juce::Colour rim)
    {
        // A radius of zero or less needs no test here, because the resulting square has no
        // positive width and quad rejects it.
        return quad (squareAround (centre, bodyRadius), ShapeMode::knobBody, face, rim, 0.0f, 0.0f, 0.0f, 0.0f, bodyRadius);
    }

    // All six vertices carry both end points and the half thickness; only the corner, from -1 to 1
    // on each axis, and the colour differ. Corners with x = -1 take ca and the others cb, so the
    // colour blends along the capsule.
    void appendCapsule (std::vector<float>& list, juce::Point<float> a, juce::Point<float> b,
                        float halfThickness, juce::Colour ca, juce::Colour cb)
    {
        static constexpr float corners[VertexLayout::verticesPerQuad][2] { { -1.0f, -1.0f }, { 1.0f, -1.0f }, { -1.0f, 1.0f }, { 1.0f, -1.0f }, { 1.0f, 1.0f }, { -1.0f, 1.0f } };

        for (const auto& corner : corners)
        {
            const auto c = corner[0] < 0.0f ? ca : cb;
            list.insert (list.end(), { corner[0], corner[1],
                                       c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha(),
                                       a.x, a.y, b.x, b.y, halfThickness });
        }
    }

    void appendTriangle (std::vector<float>& list, juce::Point<float> p0, juce::Point<float> p1, juce::Point<float> p2,
                         juce::Colour c0, juce::Colour c1, juce::Colour c2)
    {
        appendVertex (list, p0, c0);
        appendVertex (list, p1, c1);
        appendVertex (list, p2, c2);
    }

    std::vector<float> line (juce::Point<float> start, juce::Point<float> end, float thickness, juce::Colour c)
    {
        std::vector<float> list;

        if (thickness <= 0.0f || c.isTransparent())
            return list;

        list.reserve (capsuleListFloats);
        appendCapsule (list, start, end, thickness * 0.5f, c, c);
        return list;
    }

    std::vector<float> dashedLine (juce::Point<float> start, juce::Point<float> end, float dashLength,
                                   float gapLength, float thickness, juce::Colour c)
    {
        std::vector<float> list;

        if (thickness <= 0.0f || c.isTransparent() || dashLength <= 0.0f)
            return list;

        const auto d = end - start;
        const auto length = std::hypot (d.x, d.y);

        // Guards the division below, which would have no usable direction for a line of almost no
        // length.
        if (length < shortestDashedLine)
            return list;

        const auto u = d / length;
        // For length 25, dash 6 and gap 4 the step is 10, giving dashes 0 to 6, 10 to 16 and 20 to
        // 25, the last one cut at the end of the line.
        const auto step = juce::jmax (smallestDashGap, gapLength) + dashLength;
        // An upper estimate: length 20 with step 10 reserves three dashes but yields two, as the
        // loop stops once s reaches the length.
        list.reserve (capsuleListFloats * (static_cast<size_t> (length / step) + 1));

        auto s = 0.0f;

        do
        {
            const auto e = juce::jmin (length, s + dashLength);
            appendCapsule (list, start + u * s, start + u * e, thickness * 0.5f, c, c);
            s += step;
        } while (s < length);

        return list;
    }

    std::vector<float> polyline (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour c)
    {
        std::vector<float> list;

        if (points.size() < 2 || thickness <= 0.0f || c.isTransparent())
            return list;

        list.reserve (capsuleListFloats * (points.size() - 1));

        // Writing i + 1 < size avoids subtracting from an unsigned size; n points give n - 1
        // capsules.
        for (size_t i = 0; i + 1 < points.size(); ++i)
            appendCapsule (list, points[i], points[i + 1], thickness * 0.5f, c, c);

        return list;
    }

    std::vector<float> polylineColoured (const std::vector<juce::Point<float>>& points, float thickness,
                                         const std::vector<juce::Colour>& colours)
    {
        std::vector<float> list;

        // The colour count is checked because the loop reads colours[i + 1] up to the last point;
        // surplus colours are ignored.
        if (points.size() < 2 || thickness <= 0.0f || colours.size() < points.size())
            return list;

        list.reserve (capsuleListFloats * (points.size() - 1));

        for (size_t i = 0; i + 1 < points.size(); ++i)
            appendCapsule (list, points[i], points[i + 1], thickness * 0.5f, colours[i], colours[i + 1]);

        return list;
    }

    std::vector<float> band (const std::vector<juce::Point<float>>& edgeA,
                             const std::vector<juce::Point<float>>& edgeB, juce::Colour c)
    {
        std::vector<float> list;
        // Points are paired by index, so the surplus of the longer edge is dropped.
        const auto n = juce::jmin (edgeA.size(), edgeB.size());

        if (n < 2 || c.isTransparent())
            return list;

        list.reserve (triangleListFloats * (n - 1));

        for (size_t i = 0; i + 1 < n; ++i)
        {
            // Each strip between two point pairs is split along the line from edgeA[i + 1] to
            // edgeB[i], which both triangles share.
            appendTriangle (list, edgeA[i], edgeA[i + 1], edgeB[i], c, c, c);
            appendTriangle (list, edgeA[i + 1], edgeB[i + 1], edgeB[i], c, c, c);
        }

        return list;
    }

    std::vector<float> underCurve (const std::vector<juce::Point<float>>& points, float baselineY,
                                   juce::Colour top, juce::Colour bottom)
    {
        std::vector<float> list;

        // One visible colour is enough to draw, so only two transparent ones end the call.
        if (points.size() < 2 || (top.isTransparent() && bottom.isTransparent()))
            return list;

        // Starting from the baseline means a curve lying wholly at larger y gives a span of zero,
        // which the lower bound then keeps from dividing by zero.
        auto minY = baselineY;

        for (const auto& p : points)
            minY = juce::jmin (minY, p.y);

        const auto span = juce::jmax (smallestUnderCurveSpan, baselineY - minY);
        // The colour follows y, not the position along the curve. With baseline 100 and smallest y
        // 20 the span is 80, so a point at y 60 is halfway between top and bottom; points past the
        // baseline are clamped to bottom.
        const auto colourAt = [&] (float y) { return top.interpolatedWith (bottom, juce::jlimit (0.0f, 1.0f, (y - minY) / span)); };

        list.reserve (triangleListFloats * (points.size() - 1));

        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const auto p = points[i];
            const auto q = points[i + 1];
            const juce::Point<float> pBase { p.x, baselineY };
            const juce::Point<float> qBase { q.x, baselineY };
            const auto pColour = colourAt (p.y);
            const auto qColour = colourAt (q.y);

            // Baseline vertices take the bottom colour directly, and neighbouring strips compute
            // the same colour for their shared point, so no seam shows.
            appendTriangle (list, p, q, pBase, pColour, qColour, bottom);
            appendTriangle (list, q, qBase, pBase, qColour, bottom, bottom);
        }

        return list;
    }
}
