#include "renderer/GLUi.h"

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

    constexpr int bytesPerAtlasPixel = 4;

    template <typename Handle>
    std::unique_ptr<Handle> makeHandle (const juce::OpenGLShaderProgram& program, const char* name)
    {
        return std::make_unique<Handle> (program, name);
    }
}

GLUi::GLUi()
    : GLUi (ProgramSources { ShaderSources::ShapeVertex, ShaderSources::ShapeFragment,
                             ShaderSources::TextVertex, ShaderSources::TextFragment })
{
}

GLUi::GLUi (const ProgramSources& programSources)
    : sources (programSources)
{
}

GLUi::~GLUi()
{
    detach();
}

void GLUi::attachTo (juce::Component& component)
{
    target = &component;
    context.setRenderer (this);
    context.setContinuousRepainting (true);
    context.attachTo (component);
}

void GLUi::detach()
{
    context.detach();
    context.setRenderer (nullptr);
    target = nullptr;
}

void GLUi::setGlyphTexts (const juce::StringArray& texts)
{
    glyphTexts = texts;
    atlas.build (glyphTexts);
}

void GLUi::enableComponentPainting()
{
    context.setComponentPaintingEnabled (true);
}

CanvasFit GLUi::fitCanvas (float width, float height)
{
    const auto s = juce::jmin (height / Canvas::height, width / Canvas::width);
    return { s, (width - s * Canvas::width) * 0.5f, (height - s * Canvas::height) * 0.5f };
}

void GLUi::beginFrame()
{
    GLint viewport[4] {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    viewWidth = static_cast<float> (juce::jmax (1, viewport[2]));
    viewHeight = static_cast<float> (juce::jmax (1, viewport[3]));

    const auto fit = fitCanvas (viewWidth, viewHeight);
    scale = fit.scale;
    offsetX = fit.offsetX;
    offsetY = fit.offsetY;

    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_SCISSOR_TEST);

    glClearColor (clearRed, clearGreen, clearBlue, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT);

    clipStack.clear();
    textBatch.clear();
}

void GLUi::renderOpenGL()
{
    if (! ready.load() || ! onRender)
        return;

    beginFrame();
    onRender (*this);
    flushText();
    glFlush();
}

void GLUi::newOpenGLContextCreated()
{
    releaseGLResources();
    buildPrograms();

    glGenBuffers (1, &shapeBuffer);
    glGenBuffers (1, &textBuffer);

    if (atlas.image.isNull())
        atlas.build (glyphTexts);

    uploadAtlas();

    ready = shapeBuffer != 0 && textBuffer != 0 && shape.aPos != nullptr && text.aPos != nullptr;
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
    // A stage that fails to compile is left out of the program, and a driver may
    // still link what remains, so compile results count as much as the link.
    if (! shapeProgram.addShader (sources.shapeVertex, GL_VERTEX_SHADER)
        || ! shapeProgram.addShader (sources.shapeFragment, GL_FRAGMENT_SHADER)
        || ! shapeProgram.link())
        return;

    using Uniform = juce::OpenGLShaderProgram::Uniform;
    using Attribute = juce::OpenGLShaderProgram::Attribute;

    shape.uOrigin = makeHandle<Uniform> (shapeProgram, "uOrigin");
    shape.uSize = makeHandle<Uniform> (shapeProgram, "uSize");
    shape.uView = makeHandle<Uniform> (shapeProgram, "uView");
    shape.uScale = makeHandle<Uniform> (shapeProgram, "uScale");
    shape.uOff = makeHandle<Uniform> (shapeProgram, "uOff");
    shape.uMode = makeHandle<Uniform> (shapeProgram, "uMode");
    shape.uColA = makeHandle<Uniform> (shapeProgram, "uColA");
    shape.uColB = makeHandle<Uniform> (shapeProgram, "uColB");
    shape.uRadius = makeHandle<Uniform> (shapeProgram, "uRadius");
    shape.uP0 = makeHandle<Uniform> (shapeProgram, "uP0");
    shape.uP1 = makeHandle<Uniform> (shapeProgram, "uP1");
    shape.uP2 = makeHandle<Uniform> (shapeProgram, "uP2");
    shape.uP3 = makeHandle<Uniform> (shapeProgram, "uP3");
    shape.uClip = makeHandle<Uniform> (shapeProgram, "uClip");
    shape.uClipOn = makeHandle<Uniform> (shapeProgram, "uClipOn");
    shape.aPos = makeHandle<Attribute> (shapeProgram, "aPos");
    shape.aCol = makeHandle<Attribute> (shapeProgram, "aCol");
    shape.aA = makeHandle<Attribute> (shapeProgram, "aA");
    shape.aB = makeHandle<Attribute> (shapeProgram, "aB");
    shape.aT = makeHandle<Attribute> (shapeProgram, "aT");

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
}

void GLUi::uploadAtlas()
{
    if (! atlas.image.isValid())
        return;

    if (atlasTexture == 0)
        glGenTextures (1, &atlasTexture);

    const juce::Image::BitmapData bitmap (atlas.image, juce::Image::BitmapData::readOnly);

    glBindTexture (GL_TEXTURE_2D, atlasTexture);
    glPixelStorei (GL_UNPACK_ROW_LENGTH, bitmap.lineStride / bytesPerAtlasPixel);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, atlas.image.getWidth(), atlas.image.getHeight(), 0,
                  GL_RGBA, GL_UNSIGNED_BYTE, bitmap.data);
    glPixelStorei (GL_UNPACK_ROW_LENGTH, 0);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture (GL_TEXTURE_2D, 0);
}

void GLUi::releaseGLResources()
{
    if (shapeBuffer != 0)
        glDeleteBuffers (1, &shapeBuffer);

    if (textBuffer != 0)
        glDeleteBuffers (1, &textBuffer);

    if (atlasTexture != 0)
        glDeleteTextures (1, &atlasTexture);

    shapeBuffer = 0;
    textBuffer = 0;
    atlasTexture = 0;
    textBatch.clear();

    shape = {};
    text = {};
    shapeProgram.release();
    textProgram.release();
}
