/*
 * Turns shape requests into OpenGL draw calls. The public drawing calls let ShapeGeometry build
 * either one quad description or a list of vertices, then pass it to draw or drawVertices. Both
 * paths reach useShapeProgram, which flushes queued text and binds the program for the mode, so
 * shapes and text land in the order they were requested. The program in use stays in shape, and
 * the code that follows reads its uniform and attribute handles from there. Each program has a
 * ProgramState that records which view and clip values it already holds, so those uniforms are
 * sent only when stale.
 */
#include "renderer/GLUi.h"

#include "renderer/VertexAttributes.h"

using namespace juce::gl;

namespace
{
    using VertexAttributes::floatBytes;

    void setColour (const juce::OpenGLShaderProgram::Uniform& uniform, juce::Colour c)
    {
        uniform.set (c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha());
    }
}

// Uniform values belong to the program object and survive a switch to another program, so sending
// them once per program is enough. A new view size, scale or offset therefore reaches a program
// only after its viewSet has gone back to false. The program must already be in use.
void GLUi::setViewUniforms (const UniformHandle& view, const UniformHandle& scaleUniform, const UniformHandle& offset,
                            ProgramState& state) const
{
    if (state.viewSet)
        return;

    view->set (viewWidth, viewHeight);
    scaleUniform->set (scale, scale);
    offset->set (offsetX, offsetY);
    state.viewSet = true;
}

// Each program catches up with the clip when it is next used. If clipVersion goes from 5 to 6, a
// program that stored 5 sends the new rectangle and stores 6, and its following draws skip the
// work until the number changes again.
void GLUi::applyClip (const UniformHandle& clipUniform, const UniformHandle& clipOnUniform, ProgramState& state) const
{
    if (state.clipVersion == clipVersion)
        return;

    const auto clip = clipStack.toDevice ({ scale, offsetX, offsetY });
    clipUniform->set (clip.left, clip.top, clip.right, clip.bottom);
    clipOnUniform->set (clip.enabled ? 1.0f : 0.0f);
    state.clipVersion = clipVersion;
}

// An empty optional means there is nothing to show. Returning before any program is chosen also
// leaves the queued text unflushed, so an invisible shape does not split the text batch.
void GLUi::draw (const std::optional<QuadDraw>& quad)
{
    if (! quad.has_value())
        return;

    if (quad->mode == ShapeMode::outline)
        drawOutline (*quad);
    else
        drawQuad (*quad);
}

void GLUi::useShapeProgram (ShapeMode mode)
{
    // Text queued so far belongs beneath this shape.
    flushText();

    // flushText can bind the text program, so the shape's program is bound after it; uniform
    // writes go to whichever program is current. The enum value is the index here, so the order of
    // shapePrograms must follow the order of ShapeMode.
    shape = shapePrograms[static_cast<size_t> (mode)].get();
    shape->program.use();
    setViewUniforms (shape->handles.uView, shape->handles.uScale, shape->handles.uOff, shape->state);
    applyClip (shape->handles.uClip, shape->handles.uClipOn, shape->state);
}

// The meaning of p0 to p3 depends on the mode. For an arc they are middle angle, half span, radius
// and half thickness, for a soft shadow p0 is the blur, and for a linear gradient p0 and p1 are
// the direction.
void GLUi::setQuadUniforms (const QuadDraw& quad)
{
    useShapeProgram (quad.mode);
    const auto& handles = shape->handles;
    setColour (*handles.uColA, quad.colourA);
    setColour (*handles.uColB, quad.colourB);
    handles.uRadius->set (quad.radius);
    handles.uP0->set (quad.p0);
    handles.uP1->set (quad.p1);
    handles.uP2->set (quad.p2);
    handles.uP3->set (quad.p3);
    // Quad vertices lie in the unit square from 0 to 1; origin and size stretch them over the
    // target area.
    handles.uOrigin->set (quad.area.getX(), quad.area.getY());
    handles.uSize->set (quad.area.getWidth(), quad.area.getHeight());
}

// Uploads no vertices: the same unit quad serves each such shape, and only the uniforms differ.
void GLUi::drawQuad (const QuadDraw& quad)
{
    constexpr auto stride = VertexLayout::quadFloats * floatBytes;

    setQuadUniforms (quad);

    glBindBuffer (GL_ARRAY_BUFFER, unitQuadBuffer);
    // The attribute pointers refer to the buffer bound at this moment, so the bind has to come
    // first.
    VertexAttributes::enable (shape->handles.aPos.get(), 2, stride, 0);
    VertexAttributes::enable (shape->handles.aCol.get(), 4, stride, VertexLayout::colourOffsetFloats * floatBytes);
    glDrawArrays (GL_TRIANGLES, 0, VertexLayout::verticesPerQuad);
    // Enabled arrays are context state, not program state. Left on, they would still be active for
    // the next program, which may use another layout.
    VertexAttributes::disable (shape->handles.aPos.get());
    VertexAttributes::disable (shape->handles.aCol.get());
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void GLUi::drawOutline (const QuadDraw& quad)
{
    // A hairline ring shades only the bands along its edges, not the whole rectangle inside it.
    setQuadUniforms (quad);
    // The pieces are fractions of the same area, so the origin and size just set place them too.
    // drawQuadPieces chooses no program itself and relies on the one setQuadUniforms left in
    // shape.
    drawQuadPieces (ShapeGeometry::unitSquarePieces (ShapeGeometry::outlineRing (quad)));
}

void GLUi::drawQuadPieces (const std::vector<float>& vertices)
{
    constexpr auto stride = VertexLayout::quadFloats * floatBytes;

    glBindBuffer (GL_ARRAY_BUFFER, shapeBuffer);
    // This replaces the whole buffer store, so lists of different length can share one buffer, and
    // the data is copied before the temporary vector goes away.
    glBufferData (GL_ARRAY_BUFFER, static_cast<GLsizeiptr> (vertices.size() * floatBytes), vertices.data(), GL_DYNAMIC_DRAW);
    VertexAttributes::enable (shape->handles.aPos.get(), 2, stride, 0);
    VertexAttributes::enable (shape->handles.aCol.get(), 4, stride, VertexLayout::colourOffsetFloats * floatBytes);
    // Four ring pieces give 24 vertices; the single piece used for small outlines gives 6.
    glDrawArrays (GL_TRIANGLES, 0, static_cast<GLsizei> (vertices.size() / VertexLayout::quadFloats));
    VertexAttributes::disable (shape->handles.aPos.get());
    VertexAttributes::disable (shape->handles.aCol.get());
    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

// Draws lists in one of two vertex layouts, selected by the mode, so the list must have been built
// for that mode. An empty list returns before the text flush.
void GLUi::drawVertices (ShapeMode mode, const std::vector<float>& vertices)
{
    if (vertices.empty())
        return;

    useShapeProgram (mode);

    // Coloured triangles go through the quad path of the vertex stage, so it must not move them.
    if (mode == ShapeMode::vertexColour)
    {
        // With origin 0 and size 1 the positions pass through as they are. They are set on each
        // such draw, after the program is bound.
        shape->handles.uOrigin->set (0.0f, 0.0f);
        shape->handles.uSize->set (1.0f, 1.0f);
    }

    const auto capsules = mode == ShapeMode::capsules;
    // appendCapsule writes 11 floats per vertex: corner 2, colour 4, both ends 4 and half
    // thickness 1. One line is thus 66 floats, or 6 vertices. Position and colour come first in
    // both layouts, so their setup below is shared.
    const auto vertexFloats = static_cast<size_t> (capsules ? VertexLayout::capsuleFloats : VertexLayout::quadFloats);
    const auto stride = vertexFloats * floatBytes;

    glBindBuffer (GL_ARRAY_BUFFER, shapeBuffer);
    glBufferData (GL_ARRAY_BUFFER, static_cast<GLsizeiptr> (vertices.size() * floatBytes), vertices.data(), GL_DYNAMIC_DRAW);
    VertexAttributes::enable (shape->handles.aPos.get(), 2, stride, 0);
    VertexAttributes::enable (shape->handles.aCol.get(), 4, stride, VertexLayout::colourOffsetFloats * floatBytes);

    // Only the capsule layout has these fields; with the shorter stride the offsets would reach
    // into the next vertex.
    if (capsules)
    {
        VertexAttributes::enable (shape->handles.aA.get(), 2, stride, VertexLayout::segmentStartOffsetFloats * floatBytes);
        VertexAttributes::enable (shape->handles.aB.get(), 2, stride, VertexLayout::segmentEndOffsetFloats * floatBytes);
        VertexAttributes::enable (shape->handles.aT.get(), 1, stride, VertexLayout::halfThicknessOffsetFloats * floatBytes);
    }

    glDrawArrays (GL_TRIANGLES, 0, static_cast<GLsizei> (vertices.size() / vertexFloats));

    VertexAttributes::disable (shape->handles.aPos.get());
    VertexAttributes::disable (shape->handles.aCol.get());

    if (capsules)
    {
        VertexAttributes::disable (shape->handles.aA.get());
        VertexAttributes::disable (shape->handles.aB.get());
        VertexAttributes::disable (shape->handles.aT.get());
    }

    glBindBuffer (GL_ARRAY_BUFFER, 0);
}

void GLUi::fillRoundedRect (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour c)
{
    draw (ShapeGeometry::roundedRect (r, cornerRadius, c));
}

void GLUi::fillCircle (juce::Point<float> centre, float radius, juce::Colour c)
{
    draw (ShapeGeometry::circle (centre, radius, c));
}

void GLUi::fillRoundedRectGradient (const juce::Rectangle<float>& r, float cornerRadius,
                                    juce::Colour from, juce::Colour to, bool vertical)
{
    const auto direction = vertical ? juce::Point<float> { 0.0f, 1.0f } : juce::Point<float> { 1.0f, 0.0f };
    draw (ShapeGeometry::gradientRect (r, cornerRadius, from, to, direction));
}

void GLUi::fillRoundedRectGradientDir (const juce::Rectangle<float>& r, float cornerRadius,
                                       juce::Colour from, juce::Colour to, juce::Point<float> direction)
{
    draw (ShapeGeometry::gradientRect (r, cornerRadius, from, to, direction));
}

void GLUi::fillRadialGradientCircle (juce::Point<float> centre, float radius, juce::Colour inner, juce::Colour outer)
{
    draw (ShapeGeometry::radialGradientCircle (centre, radius, inner, outer));
}

void GLUi::fillKnobBody (juce::Point<float> centre, float bodyRadius, juce::Colour face, juce::Colour rim)
{
    draw (ShapeGeometry::knobBody (centre, bodyRadius, face, rim));
}

void GLUi::fillBrushedMetal (const juce::Rectangle<float>& r, juce::Colour base, juce::Colour vignette, float vignetteAmount)
{
    draw (ShapeGeometry::brushedMetal (r, base, vignette, vignetteAmount));
}

void GLUi::fillBevelledRect (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour face,
                             juce::Colour edge, float bevel, float sheen)
{
    draw (ShapeGeometry::bevelledRect (r, cornerRadius, face, edge, bevel, sheen));
}

void GLUi::drawArc (juce::Point<float> centre, float radius, float thickness,
                    float startAngle, float endAngle, juce::Colour c)
{
    draw (ShapeGeometry::arc (centre, radius, thickness, startAngle, endAngle, c));
}

// Draws the shadow alone, so it has to be called before the shape that casts it.
void GLUi::drawShadow (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour c,
                       float blur, juce::Point<float> offset)
{
    draw (ShapeGeometry::shadow (r, cornerRadius, c, blur, offset));
}

void GLUi::strokeRoundedRect (const juce::Rectangle<float>& r, float cornerRadius, float thickness, juce::Colour c)
{
    draw (ShapeGeometry::outline (r, cornerRadius, thickness, c));
}

void GLUi::drawLine (juce::Point<float> start, juce::Point<float> end, float thickness, juce::Colour c)
{
    drawVertices (ShapeMode::capsules, ShapeGeometry::line (start, end, thickness, c));
}

void GLUi::drawDashedLine (juce::Point<float> start, juce::Point<float> end, float dashLength,
                           float gapLength, float thickness, juce::Colour c)
{
    drawVertices (ShapeMode::capsules, ShapeGeometry::dashedLine (start, end, dashLength, gapLength, thickness, c));
}

void GLUi::drawPolyline (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour c)
{
    drawVertices (ShapeMode::capsules, ShapeGeometry::polyline (points, thickness, c));
}

// Takes one colour per point; with fewer colours than points nothing is drawn.
void GLUi::drawPolylineColoured (const std::vector<juce::Point<float>>& points, float thickness,
                                 const std::vector<juce::Colour>& colours)
{
    drawVertices (ShapeMode::capsules, ShapeGeometry::polylineColoured (points, thickness, colours));
}

void GLUi::fillBetween (const std::vector<juce::Point<float>>& edgeA,
                        const std::vector<juce::Point<float>>& edgeB, juce::Colour c)
{
    drawVertices (ShapeMode::vertexColour, ShapeGeometry::band (edgeA, edgeB, c));
}

void GLUi::fillUnderCurve (const std::vector<juce::Point<float>>& points, float baselineY,
                           juce::Colour top, juce::Colour bottom)
{
    drawVertices (ShapeMode::vertexColour, ShapeGeometry::underCurve (points, baselineY, top, bottom));
}

void GLUi::pushClip (const juce::Rectangle<float>& r)
{
    clipStack.push (r);
    ++clipVersion;
}

// Popping also takes a new number instead of going back to the old one. With 5, push to 6 and back
// to 5, the next push would be 6 again, and a program that still holds the first 6 would keep the
// wrong rectangle.
void GLUi::popClip()
{
    clipStack.pop();
    ++clipVersion;
}
