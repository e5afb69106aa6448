#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** The looks of the shape program's fragment stage; the numbers are the values of its uMode. */
enum class ShapeMode : int
{
    flat = 0,
    linearGradient = 1,
    radialGradient = 2,
    brushedMetal = 3,
    bevelledFace = 4,
    knobBody = 5,
    arcStroke = 6,
    vertexColour = 7,
    softShadow = 8,
    capsules = 10,
    outline = 11
};

/** Interleaved float layouts of the two vertex kinds the shape program reads. */
namespace VertexLayout
{
    /** x, y, r, g, b, a: quads and coloured triangles. */
    inline constexpr int quadFloats = 6;
    /** x, y (local corner), r, g, b, a, start x, start y, end x, end y, half thickness. */
    inline constexpr int capsuleFloats = 11;

    inline constexpr int colourOffsetFloats = 2;
    inline constexpr int segmentStartOffsetFloats = 6;
    inline constexpr int segmentEndOffsetFloats = 8;
    inline constexpr int halfThicknessOffsetFloats = 10;

    inline constexpr int verticesPerQuad = 6;
    inline constexpr int verticesPerTriangle = 3;
}

/** Everything one quad draw of the shape program needs besides the frame's view uniforms. */
struct QuadDraw
{
    juce::Rectangle<float> area;
    ShapeMode mode = ShapeMode::flat;
    juce::Colour colourA, colourB;
    float p0 = 0.0f, p1 = 0.0f, p2 = 0.0f, p3 = 0.0f;
    float radius = 0.0f;
};

/** The geometry behind each shape operation, free of any GL state so that the
    degenerate-input rules and vertex lists can be checked directly. A quad
    operation yields no QuadDraw and a list operation an empty list when it
    must draw nothing. */
namespace ShapeGeometry
{
    juce::Rectangle<float> squareAround (juce::Point<float> centre, float halfSide);

    std::optional<QuadDraw> roundedRect (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour c);
    std::optional<QuadDraw> circle (juce::Point<float> centre, float radius, juce::Colour c);

    /** @param direction  gradient axis in the rectangle's normalised 0..1 space, from `from` towards `to` */
    std::optional<QuadDraw> gradientRect (const juce::Rectangle<float>& r, float cornerRadius,
                                          juce::Colour from, juce::Colour to, juce::Point<float> direction);

    std::optional<QuadDraw> radialGradientCircle (juce::Point<float> centre, float radius,
                                                  juce::Colour inner, juce::Colour outer);
    std::optional<QuadDraw> brushedMetal (const juce::Rectangle<float>& r, juce::Colour base,
                                          juce::Colour vignette, float vignetteAmount);
    std::optional<QuadDraw> bevelledRect (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour face,
                                          juce::Colour edge, float bevel, float sheen);
    std::optional<QuadDraw> arc (juce::Point<float> centre, float radius, float thickness,
                                 float startAngle, float endAngle, juce::Colour c);
    std::optional<QuadDraw> shadow (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour c,
                                    float blur, juce::Point<float> offset);
    std::optional<QuadDraw> outline (const juce::Rectangle<float>& r, float cornerRadius, float thickness, juce::Colour c);

    /** The pieces of an outline's quad, in its unit square, that hold every pixel its ring can
        touch: four bands along the edges, deep enough for the rounded corners, which do not
        overlap; or the whole square when the hole inside would be empty. */
    std::vector<juce::Rectangle<float>> outlineRing (const QuadDraw& outline);

    /** Two triangles per rectangle, in the layout of quads, for pieces of one quad's unit square. */
    std::vector<float> unitSquarePieces (const std::vector<juce::Rectangle<float>>& pieces);
    std::optional<QuadDraw> knobBody (juce::Point<float> centre, float bodyRadius, juce::Colour face, juce::Colour rim);

    /** Six capsule vertices; the start colour goes to the corners at the segment start. */
    void appendCapsule (std::vector<float>& list, juce::Point<float> a, juce::Point<float> b,
                        float halfThickness, juce::Colour ca, juce::Colour cb);

    void appendTriangle (std::vector<float>& list, juce::Point<float> p0, juce::Point<float> p1, juce::Point<float> p2,
                         juce::Colour c0, juce::Colour c1, juce::Colour c2);

    /** Capsule lists. */
    std::vector<float> line (juce::Point<float> start, juce::Point<float> end, float thickness, juce::Colour c);
    std::vector<float> dashedLine (juce::Point<float> start, juce::Point<float> end, float dashLength,
                                   float gapLength, float thickness, juce::Colour c);
    std::vector<float> polyline (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour c);
    std::vector<float> polylineColoured (const std::vector<juce::Point<float>>& points, float thickness,
                                         const std::vector<juce::Colour>& colours);

    /** Coloured triangle lists. */
    std::vector<float> band (const std::vector<juce::Point<float>>& edgeA,
                             const std::vector<juce::Point<float>>& edgeB, juce::Colour c);
    std::vector<float> underCurve (const std::vector<juce::Point<float>>& points, float baselineY,
                                   juce::Colour top, juce::Colour bottom);
}
