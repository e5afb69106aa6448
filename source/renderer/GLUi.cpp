/*
 * Runs the OpenGL side of the renderer: it attaches the context to a component, builds the GL
 * objects when a context appears, draws frames on request and frees the objects when the context
 * closes. A frame goes from beginFrame, which fits the canvas and resets clips and queued text,
 * through the static layer to onRender and a last flushText. The static layer comes from an
 * offscreen copy where possible and is otherwise painted directly. The ready flag, set once the
 * buffers and programs exist, gates drawing. Glyph texts must be given before attachTo, because
 * the GL thread reads the atlas from then on.
 */
#include "renderer/GLUi.h"

#include <algorithm>

#include "renderer/VertexAttributes.h"

#include "shaders/LayerFragment.glsl.h"
#include "shaders/LayerVertex.glsl.h"
#include "shaders/ShapeFragment.glsl.h"
#include "shaders/ShapeVertex.glsl.h"
#include "shaders/TextFragment.glsl.h"
#include "shaders/TextVertex.glsl.h"

using namespace juce::gl;

namespace
{
    // The letterbox bars around the canvas.
    constexpr GLfloat clearRed = 0.05f;
    constexpr GLfloat clearGreen = 0.05f;
    constexpr GLfloat clearBlue = 0.055f;

    using VertexAttributes::floatBytes;

    // The unit square as two triangles; the shape program stretches it over uOrigin and uSize,
    // the layer program over the whole viewport.
    constexpr float unitQuad[VertexLayout::verticesPerQuad * VertexLayout::quadFloats] {
        // Each row is one vertex that starts with x and y. The layer program reads only those two
        // and strides over the other four values.
        0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
        1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f
    };

    // Each look listed here gets its own program, and the renderer is ready only if they all
    // build. The order matters too, see newOpenGLContextCreated.
    constexpr ShapeMode shapeModes[] { ShapeMode::flat, ShapeMode::linearGradient, ShapeMode::radialGradient,
                                       ShapeMode::brushedMetal, ShapeMode::bevelledFace, ShapeMode::knobBody,
                                       ShapeMode::arcStroke, ShapeMode::vertexColour, ShapeMode::softShadow,
                                       ShapeMode::capsules, ShapeMode::outline };

    juce::String forMode (ShapeMode mode, const char* source)
    {
        // The define becomes the shader's first line, so a source cannot bring its own #version
        // directive, which GLSL wants before everything else.
        return "#define SHAPE_MODE " + juce::String (static_cast<int> (mode)) + "\n" + source;
    }

    template <typename Handle>
    std::unique_ptr<Handle> makeHandle (const juce::OpenGLShaderProgram& program, const char* name)
    {
        // The handle looks its location up as it is constructed, so the program must be linked by
        // then.
        return std::make_unique<Handle> (program, name);
    }
}

GLUi::GLUi()
    : GLUi (ProgramSources { ShaderSources::ShapeVertex, ShaderSources::ShapeFragment,
                             ShaderSources::TextVertex, ShaderSources::TextFragment })
{
}

// Only the pointers are kept, and they are read again at every context creation, so the texts must
// outlive the renderer.
GLUi::GLUi (const ProgramSources& programSources)
    : sources (programSources)
{
}

GLUi::~GLUi()
{
    // The render thread calls into this object, so it has to stop before any member is destroyed.
    detach();
}

void GLUi::attachTo (juce::Component& component)
{
    // An atlas from an earlier attachment is reused unless setGlyphTexts dropped it. It is fetched
    // before the render thread starts, which then needs no lock to read it.
    if (atlas == nullptr)
        atlas = SharedGlyphAtlas::forTexts (glyphTexts);

    target = &component;
    context.setRenderer (this);

    // Continuous frames and JUCE's component pass (a full-viewport texture upload and blend
    // of an image that stays transparent) would redraw an unchanged picture as fast as the
    // driver allows; on a software rasteriser that is whole cores.
    context.setContinuousRepainting (false);
    context.setComponentPaintingEnabled (false);
    context.attachTo (component);
}

void GLUi::triggerRepaint()
{
    context.triggerRepaint();
}

void GLUi::setStaticLayerCaching (bool shouldCache)
{
    // No frame is requested here; the next one reads the flag. A layer cached earlier survives
    // while caching is off and is copied again afterwards if the viewport still has its size.
    staticLayerCaching = shouldCache;
}

void GLUi::detach()
{
    // The context must be detached first: JUCE accepts a change of renderer only while it is not
    // attached.
    context.detach();
    context.setRenderer (nullptr);
    target = nullptr;
}

void GLUi::setGlyphTexts (const juce::StringArray& texts)
{
    glyphTexts = texts;
    // Makes the next attachTo fetch an atlas for the new texts. uploadedAtlas dereferences this
    // pointer without a test, so it must not be cleared while the context is attached.
    atlas = nullptr;
}

const GlyphAtlas& GLUi::getGlyphAtlas() const noexcept
{
    static const GlyphAtlas none;
    return atlas != nullptr ? *atlas : none;
}

void GLUi::enableComponentPainting()
{
    context.setComponentPaintingEnabled (true);
}

CanvasFit GLUi::fitCanvas (float width, float height)
{
    // The smaller ratio keeps the whole canvas visible, and the spare space is split evenly. A
    // 1720 x 1400 surface gives ratios of 2 and about 2.19, so the scale is 2, offsetX is 0 and
    // offsetY is (1400 - 1276) / 2 = 62.
    const auto s = juce::jmin (height / Canvas::height, width / Canvas::width);
    return { s, (width - s * Canvas::width) * 0.5f, (height - s * Canvas::height) * 0.5f };
}

void GLUi::beginFrame()
{
    GLint viewport[4] {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    // At least one pixel each way keeps the scale above zero when the viewport is empty.
    viewWidth = static_cast<float> (juce::jmax (1, viewport[2]));
    viewHeight = static_cast<float> (juce::jmax (1, viewport[3]));

    const auto fit = fitCanvas (viewWidth, viewHeight);
    scale = fit.scale;
    offsetX = fit.offsetX;
    offsetY = fit.offsetY;

    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable (GL_DEPTH_TEST);
    // A scissor left on would also cut the clear below. Clips reach the programs as uniforms
    // instead.
    glDisable (GL_SCISSOR_TEST);

    glClearColor (clearRed, clearGreen, clearBlue, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);

    clipStack.clear();
    // Programs remember the clip version and view they were last given. A new version and a
    // cleared viewSet mark both as stale, since the viewport may have changed since the last
    // frame.
    ++clipVersion;
    textBatch.clear();
    for (auto& program : shapePrograms)
        if (program != nullptr)
            program->state.viewSet = false;

    textState.viewSet = false;
}

void GLUi::renderOpenGL()
{
    if (! ready.load() || ! onRender)
        return;

    beginFrame();

    if (onRenderStaticLayer)
        paintStaticLayer();

    onRender (*this);
    // Text still queued after this would be dropped by the next beginFrame.
    flushText();

    // Whatever the frame drew, the atlas is in place after it (see getGlyphAtlas).
    uploadedAtlas();

    // Waiting for the driver here makes the count mean pictures finished, not commands queued;
    // frames are only drawn on change, so the wait holds nothing else up.
    glFinish();
    ++framesCompleted;
}

void GLUi::paintStaticLayer()
{
    if (staticLayerCaching.load() && renderStaticLayerIntoCache())
    {
        copyStaticLayer();
        return;
    }

    onRenderStaticLayer (*this);
    flushText();
    // A clip the static callback left pushed must not cut what onRender draws. On the cached path
    // beginFrame does the same.
    clipStack.clear();
    ++clipVersion;
}

bool GLUi::renderStaticLayerIntoCache()
{
    // This handle is the last thing buildLayerProgram sets, so null means the layer cannot be
    // copied and the caller paints it directly.
    if (layer.aPos == nullptr)
        return false;

    const auto width = static_cast<int> (viewWidth);
    const auto height = static_cast<int> (viewHeight);

    // Size is the only test needed here, because a change of context releases the layer and makes
    // it invalid.
    if (staticLayer.isValid() && staticLayer.getWidth() == width && staticLayer.getHeight() == height)
        return true;

    if (! staticLayer.initialise (context, width, height))
        return false;

    // Nearest sampling of a texture the viewport's size copies every pixel exactly.
    glBindTexture (GL_TEXTURE_2D, staticLayer.getTextureID());
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture (GL_TEXTURE_2D, 0);

    if (! staticLayer.makeCurrentRenderingTarget())
    {
        // Without the release, the next frame would find a valid layer of the right size and copy
        // a picture that was never painted.
        staticLayer.release();
        return false;
    }

    beginFrame();
    onRenderStaticLayer (*this);
    // Text has to be drawn while the offscreen layer is still the target; the beginFrame below
    // would discard it.
    flushText();
    staticLayer.releaseAsRenderingTarget();

    // beginFrame reads the viewport back from GL, so it is set first. The second call then starts
    // the window's own frame, free of state left by the static callback.
    glViewport (0, 0, width, height);
    beginFrame();
    return true;
}

void GLUi::copyStaticLayer()
{
    constexpr auto stride = VertexLayout::quadFloats * floatBytes;

    // The layer holds finished pixels whose alpha may be below one: a half-transparent shape over
    // an opaque ground leaves 0.5 * 0.5 + 1 * 0.5 = 0.75. Blending would let the clear colour show
    // through there.
    glDisable (GL_BLEND);
    layerProgram.use();
    layer.uTex->set (0);
    glActiveTexture (GL_TEXTURE0);
    glBindTexture (GL_TEXTURE_2D, staticLayer.getTextureID());

    glBindBuffer (GL_ARRAY_BUFFER, unitQuadBuffer);
    VertexAttributes::enable (layer.aPos.get(), 2, stride, 0);
    glDrawArrays (GL_TRIANGLES, 0, VertexLayout::verticesPerQuad);
    VertexAttributes::disable (layer.aPos.get());
    glBindBuffer (GL_ARRAY_BUFFER, 0);

    glBindTexture (GL_TEXTURE_2D, 0);
    // beginFrame has already run for this frame, so onRender relies on blending being restored
    // here.
    glEnable (GL_BLEND);
}

void GLUi::newOpenGLContextCreated()
{
    releaseGLResources();
    buildPrograms();

    glGenBuffers (1, &shapeBuffer);
    glGenBuffers (1, &textBuffer);
    glGenBuffers (1, &unitQuadBuffer);

    glBindBuffer (GL_ARRAY_BUFFER, unitQuadBuffer);
    glBufferData (GL_ARRAY_BUFFER, sizeof (unitQuad), unitQuad, GL_STATIC_DRAW);
    glBindBuffer (GL_ARRAY_BUFFER, 0);

    // buildPrograms walks the same list in the same order and grows the vector before it builds a
    // look. If one fails, its slot exists and is null, so this search stops there and never
    // indexes past the end.
    const auto allShapesBuilt = std::all_of (std::begin (shapeModes), std::end (shapeModes), [this] (ShapeMode mode) {
        const auto& program = shapePrograms[static_cast<size_t> (mode)];
        return program != nullptr && program->handles.aPos != nullptr;
    });

    // The layer program is left out on purpose, as drawing works without it. text.aPos stays null
    // if any shape program or the text program failed.
    ready = shapeBuffer != 0 && textBuffer != 0 && unitQuadBuffer != 0 && allShapesBuilt && text.aPos != nullptr;
    // Set after ready, so a thread that sees started can already trust the value of ready.
    started = true;
}

void GLUi::openGLContextClosing()
{
    releaseGLResources();
    ready = false;
    started = false;
}

void GLUi::buildPrograms()
{
    for (const auto mode : shapeModes)
        if (! buildShapeProgram (mode))
            return;

    using Uniform = juce::OpenGLShaderProgram::Uniform;
    using Attribute = juce::OpenGLShaderProgram::Attribute;

    if (! textProgram.addShader (sources.textVertex, GL_VERTEX_SHADER)
        || ! textProgram.addShader (sources.textFragment, GL_FRAGMENT_SHADER)
        || ! textProgram.link())
        return;

    text.uView = makeHandle<Uniform> (textProgram, "uView");
    text.uScale = makeHandle<Uniform> (textProgram, "uScale");
    text.uOff = makeHandle<Uniform> (textProgram, "uOff");
    text.uTex = makeHandle<Uniform> (textProgram, "uTex");
    text.uClip = makeHandle<Uniform> (textProgram, "uClip");
    text.uClipOn = makeHandle<Uniform> (textProgram, "uClipOn");
    text.aPos = makeHandle<Attribute> (textProgram, "aPos");
    text.aUv = makeHandle<Attribute> (textProgram, "aUv");
    text.aCol = makeHandle<Attribute> (textProgram, "aCol");

    buildLayerProgram();
}

bool GLUi::buildShapeProgram (ShapeMode mode)
{
    const auto index = static_cast<size_t> (mode);

    // A look with value 3 needs four slots. Growing moves only the pointers, so programs already
    // built keep their addresses.
    if (shapePrograms.size() <= index)
        shapePrograms.resize (index + 1);

    // Built aside and stored only on success, so a failed look leaves its slot null.
    auto built = std::make_unique<ShapeProgram> (context);
    auto& program = built->program;

    // A stage that fails to compile is left out of the program, and a driver may
    // still link what remains, so compile results count as much as the link.
    if (! program.addShader (forMode (mode, sources.shapeVertex), GL_VERTEX_SHADER)
        || ! program.addShader (forMode (mode, sources.shapeFragment), GL_FRAGMENT_SHADER)
        || ! program.link())
        return false;

    using Uniform = juce::OpenGLShaderProgram::Uniform;
    using Attribute = juce::OpenGLShaderProgram::Attribute;

    auto& handles = built->handles;
    handles.uOrigin = makeHandle<Uniform> (program, "uOrigin");
    handles.uSize = makeHandle<Uniform> (program, "uSize");
    handles.uView = makeHandle<Uniform> (program, "uView");
    handles.uScale = makeHandle<Uniform> (program, "uScale");
    handles.uOff = makeHandle<Uniform> (program, "uOff");
    handles.uColA = makeHandle<Uniform> (program, "uColA");
    handles.uColB = makeHandle<Uniform> (program, "uColB");
    handles.uRadius = makeHandle<Uniform> (program, "uRadius");
    handles.uP0 = makeHandle<Uniform> (program, "uP0");
    handles.uP1 = makeHandle<Uniform> (program, "uP1");
    handles.uP2 = makeHandle<Uniform> (program, "uP2");
    handles.uP3 = makeHandle<Uniform> (program, "uP3");
    handles.uClip = makeHandle<Uniform> (program, "uClip");
    handles.uClipOn = makeHandle<Uniform> (program, "uClipOn");
    handles.aPos = makeHandle<Attribute> (program, "aPos");
    handles.aCol = makeHandle<Attribute> (program, "aCol");
    handles.aA = makeHandle<Attribute> (program, "aA");
    handles.aB = makeHandle<Attribute> (program, "aB");
    handles.aT = makeHandle<Attribute> (program, "aT");

    shapePrograms[index] = std::move (built);
    return true;
}

void GLUi::buildLayerProgram()
{
    // Without this program the static layer is simply painted in every frame.
    if (! layerProgram.addShader (ShaderSources::LayerVertex, GL_VERTEX_SHADER)
        || ! layerProgram.addShader (ShaderSources::LayerFragment, GL_FRAGMENT_SHADER)
        || ! layerProgram.link())
        return;

    layer.uTex = makeHandle<juce::OpenGLShaderProgram::Uniform> (layerProgram, "uTex");
    layer.aPos = makeHandle<juce::OpenGLShaderProgram::Attribute> (layerProgram, "aPos");
}

const GlyphAtlas& GLUi::uploadedAtlas()
{
    if (! atlasUploaded)
    {
        uploadAtlas();
        // Set even if the image was invalid and nothing was sent, so the upload is tried once per
        // context and not in every frame.
        atlasUploaded = true;
    }

    return *atlas;
}

void GLUi::uploadAtlas()
{
    if (! atlas->image.isValid())
        return;

    if (atlasTexture == 0)
        glGenTextures (1, &atlasTexture);

    const juce::Image::BitmapData bitmap (atlas->image, juce::Image::BitmapData::readOnly);

    glBindTexture (GL_TEXTURE_2D, atlasTexture);
    // Only the rows that hold glyphs are sent: the texture keeps its full size, and no
    // texture coordinate points below them.
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    // GL counts a row in pixels, the bitmap in bytes. Lines of 1028 bytes with one byte per pixel
    // give 1028, which skips any padding after the image's width.
    glPixelStorei (GL_UNPACK_ROW_LENGTH, bitmap.lineStride / bitmap.pixelStride);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_ALPHA, atlas->image.getWidth(), atlas->image.getHeight(), 0,
                  GL_ALPHA, GL_UNSIGNED_BYTE, nullptr);
    glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, atlas->image.getWidth(), atlas->usedHeight,
                     GL_ALPHA, GL_UNSIGNED_BYTE, bitmap.data);
    // Unpack settings belong to the context, so GL's defaults are put back for later uploads by
    // other code.
    glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void GLUi::releaseGLResources()
{
    // Zeroing each name makes a repeated call harmless; this runs both when a context is created
    // and when it closes.
    for (auto* buffer : { &shapeBuffer, &textBuffer, &unitQuadBuffer })
    {
        if (*buffer != 0)
            glDeleteBuffers (1, buffer);

        *buffer = 0;
    }

    if (atlasTexture != 0)
        glDeleteTextures (1, &atlasTexture);

    atlasTexture = 0;
    // The atlas image stays in memory, so the next context only has to upload it again.
    atlasUploaded = false;
    textBatch.clear();
    staticLayer.release();

    // Each program releases its GL object as it goes, which needs the context current, as it is here.
    shapePrograms.clear();
    // It may point at one of the programs just destroyed.
    shape = nullptr;
    text = {};
    layer = {};
    // A newly linked text program has none of its uniforms set, so the record of what it was given
    // must start afresh. Shape programs carry their own record and lose it with themselves.
    textState = {};
    textProgram.release();
    layerProgram.release();
}
