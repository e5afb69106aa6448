#pragma once

#include <juce_opengl/juce_opengl.h>

#include "renderer/CanvasFit.h"
#include "renderer/ClipStack.h"
#include "renderer/ShapeGeometry.h"
#include "renderer/SharedGlyphAtlas.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The editor's immediate-mode OpenGL renderer.

    It owns its OpenGL context, draws the fixed 860 x 638 canvas centred on
    whatever surface it is attached to, and hands itself to onRenderStaticLayer
    and then onRender for each frame. Every drawing operation takes canvas units
    and must be called on the GL thread from inside one of the two callbacks.

    A frame is drawn only when triggerRepaint() asks for one (or the window
    needs it): a picture that does not change costs nothing. What the static
    layer draws is kept, while caching is on, in an offscreen layer of the
    viewport's size and copied beneath every frame; it is painted again when the
    context or the viewport changes. Nothing onRender draws survives the frame.
*/
class GLUi : public juce::OpenGLRenderer
{
public:

    /** GLSL sources of the shape and text programs. */
    struct ProgramSources
    {
        const char* shapeVertex;
        const char* shapeFragment;
        const char* textVertex;
        const char* textFragment;
    };

    GLUi();

    /** Builds its programs from other sources; lets a test see how a program that fails to link is handled. */
    explicit GLUi (const ProgramSources& sources);

    ~GLUi() override;

    /** Called on the GL thread for each frame while the programs are ready, after the
        static layer and with the frame already set up. */
    std::function<void (GLUi&)> onRender;

    /** Draws what never changes, beneath onRender's drawing. Set before attachTo; it must
        draw the same picture on every call, since while caching is on it is called only
        when the context or the viewport changes. */
    std::function<void (GLUi&)> onRenderStaticLayer;

    //==============================================================================
    /** Message thread. Starts the context's render thread on target; frames come on request. */
    void attachTo (juce::Component& target);

    /** Any thread. Asks the render thread for one more frame. */
    void triggerRepaint();

    /** Any thread. Whether the static layer is copied from its cache (the default) or
        painted again in every frame, which lets a test or benchmark compare the two. */
    void setStaticLayerCaching (bool shouldCache);

    /** How many frames have been drawn to the end since attachTo. */
    int getFramesCompleted() const noexcept { return framesCompleted.load(); }

    /** How many drawText calls since attachTo asked for a character that setGlyphTexts did
        not register: each such character is drawn blank. */
    int getTextsWithMissingGlyphs() const noexcept { return textsWithMissingGlyphs.load(); }

    /** Message thread. Returns once the render thread has stopped and released every GL object. */
    void detach();

    /** Message thread, before attachTo: the texts whose characters the glyph atlas must hold
        besides its fixed Latin set (the editor's Chinese labels, for instance). */
    void setGlyphTexts (const juce::StringArray& texts);

    /** True while the last context creation produced every program and buffer it draws with. */
    bool isReady() const noexcept { return ready.load(); }

    /** True from context creation to context closing, whether or not the programs linked. */
    bool hasStarted() const noexcept { return started.load(); }

    /** Lets the component paint itself over the GL surface, for the failure notice. */
    void enableComponentPainting();

    static CanvasFit fitCanvas (float width, float height);

    /** The atlas of the texts setGlyphTexts gave, rasterised on the message thread when the
        renderer is attached (once in the process for the same texts, see SharedGlyphAtlas);
        read-only after that. */
    const GlyphAtlas& getGlyphAtlas() const noexcept;

    //==============================================================================
    /** GL thread: fits the canvas to the viewport, sets blending and clears. renderOpenGL
        does this before the callbacks; a caller that renders on its own does it first. */
    void beginFrame();

    /** GL thread: draws the queued text, under the clip in force now. */
    void flushText();

    //==============================================================================
    void fillRoundedRect (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour c);
    void fillCircle (juce::Point<float> centre, float radius, juce::Colour c);

    /** Vertical runs from `from` at the top; otherwise from `from` at the left. */
    void fillRoundedRectGradient (const juce::Rectangle<float>& r, float cornerRadius,
                                  juce::Colour from, juce::Colour to, bool vertical);

    /** @param direction  gradient axis in the rectangle's normalised 0..1 space */
    void fillRoundedRectGradientDir (const juce::Rectangle<float>& r, float cornerRadius,
                                     juce::Colour from, juce::Colour to, juce::Point<float> direction);

    void fillRadialGradientCircle (juce::Point<float> centre, float radius, juce::Colour inner, juce::Colour outer);
    void fillBrushedMetal (const juce::Rectangle<float>& r, juce::Colour base, juce::Colour vignette, float vignetteAmount);
    void fillBevelledRect (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour face,
                           juce::Colour edge, float bevel, float sheen);

    /** Angles in radians from atan2 in canvas space, growing clockwise; the order of the two does not matter. */
    void drawArc (juce::Point<float> centre, float radius, float thickness,
                  float startAngle, float endAngle, juce::Colour c);

    void drawShadow (const juce::Rectangle<float>& r, float cornerRadius, juce::Colour c,
                     float blur, juce::Point<float> offset);
    void strokeRoundedRect (const juce::Rectangle<float>& r, float cornerRadius, float thickness, juce::Colour c);

    void drawLine (juce::Point<float> start, juce::Point<float> end, float thickness, juce::Colour c);
    void drawDashedLine (juce::Point<float> start, juce::Point<float> end, float dashLength,
                         float gapLength, float thickness, juce::Colour c);
    void drawPolyline (const std::vector<juce::Point<float>>& points, float thickness, juce::Colour c);

    /** Segment i is shaded from colours[i] to colours[i + 1]. */
    void drawPolylineColoured (const std::vector<juce::Point<float>>& points, float thickness,
                               const std::vector<juce::Colour>& colours);

    /** Fills the strip between two edges, pairing their points by index. */
    void fillBetween (const std::vector<juce::Point<float>>& edgeA,
                      const std::vector<juce::Point<float>>& edgeB, juce::Colour c);

    /** Fills down to baselineY with a ramp from `top` at the curve's highest point to `bottom` at the baseline. */
    void fillUnderCurve (const std::vector<juce::Point<float>>& points, float baselineY,
                         juce::Colour top, juce::Colour bottom);

    /** A knob's domed body: a face lit from the upper left inside a rim. */
    void fillKnobBody (juce::Point<float> centre, float bodyRadius, juce::Colour face, juce::Colour rim);

    void pushClip (const juce::Rectangle<float>& r);
    void popClip();

    //==============================================================================
    void drawText (const juce::String& text, const juce::Rectangle<float>& area, juce::Justification justification,
                   float size, juce::Colour colour, bool bold);

    /** The advance width of text as one line, canvas units. */
    float getTextWidth (const juce::String& text, float size, bool bold);

    //==============================================================================
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

private:

    using UniformHandle = std::unique_ptr<juce::OpenGLShaderProgram::Uniform>;
    using AttributeHandle = std::unique_ptr<juce::OpenGLShaderProgram::Attribute>;

    struct ShapeHandles
    {
        UniformHandle uOrigin, uSize, uView, uScale, uOff, uColA, uColB, uRadius, uP0, uP1, uP2, uP3, uClip, uClipOn;
        AttributeHandle aPos, aCol, aA, aB, aT;
    };

    struct TextHandles
    {
        UniformHandle uView, uScale, uOff, uTex, uClip, uClipOn;
        AttributeHandle aPos, aUv, aCol;
    };

    struct LayerHandles
    {
        UniformHandle uTex;
        AttributeHandle aPos;
    };

    /** What a program was last given that stays the same over many draws, so that it is set
        only when it changes. */
    struct ProgramState
    {
        bool viewSet = false;
        int clipVersion = -1;
    };

    /** The shape program built for one look. */
    struct ShapeProgram
    {
        explicit ShapeProgram (juce::OpenGLContext& c) : program (c) {}

        juce::OpenGLShaderProgram program;
        ShapeHandles handles;
        ProgramState state;
    };

    void buildPrograms();
    bool buildShapeProgram (ShapeMode mode);
    void buildLayerProgram();
    void uploadAtlas();
    const GlyphAtlas& uploadedAtlas();
    void releaseGLResources();

    void paintStaticLayer();
    bool renderStaticLayerIntoCache();
    void copyStaticLayer();

    void draw (const std::optional<QuadDraw>& quad);
    void drawQuad (const QuadDraw& quad);
    void drawOutline (const QuadDraw& quad);
    void useShapeProgram (ShapeMode mode);
    void setQuadUniforms (const QuadDraw& quad);
    void drawQuadPieces (const std::vector<float>& vertices);
    void drawVertices (ShapeMode mode, const std::vector<float>& vertices);
    void setViewUniforms (const UniformHandle& view, const UniformHandle& scaleUniform, const UniformHandle& offset,
                          ProgramState& state) const;
    void applyClip (const UniformHandle& clipUniform, const UniformHandle& clipOnUniform, ProgramState& state) const;

    ProgramSources sources;
    juce::OpenGLContext context;
    juce::Component* target = nullptr;
    std::atomic<bool> ready { false };
    std::atomic<bool> started { false };

    std::atomic<bool> staticLayerCaching { true };
    std::atomic<int> framesCompleted { 0 };
    std::atomic<int> textsWithMissingGlyphs { 0 };

    // Indexed by the value of ShapeMode; numbers that name no look stay null.
    std::vector<std::unique_ptr<ShapeProgram>> shapePrograms;
    ShapeProgram* shape = nullptr;
    juce::OpenGLShaderProgram textProgram { context };
    juce::OpenGLShaderProgram layerProgram { context };
    TextHandles text;
    LayerHandles layer;
    ProgramState textState;

    GLuint shapeBuffer = 0;
    GLuint textBuffer = 0;
    GLuint unitQuadBuffer = 0;
    juce::OpenGLFrameBuffer staticLayer;
    GLuint atlasTexture = 0;
    bool atlasUploaded = false;
    std::shared_ptr<const GlyphAtlas> atlas;
    juce::StringArray glyphTexts;
    std::vector<float> textBatch;

    float viewWidth = Canvas::width;
    float viewHeight = Canvas::height;
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    ClipStack clipStack;
    int clipVersion = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GLUi)
};
