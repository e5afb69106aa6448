#pragma once

#include <juce_opengl/juce_opengl.h>

#include <cstddef>
#include <cstdint>

/** Interleaved vertex attributes of the bound array buffer. An attribute the driver
    optimised away has no valid location and is silently skipped. */
namespace VertexAttributes
{
    /** Vertex data is always float; strides and offsets are given in bytes. */
    inline constexpr size_t floatBytes = sizeof (float);

    /** OpenGL 2.0 guarantees at least this many attribute locations; anything beyond is not a real location. */
    inline constexpr GLuint guaranteedLocations = 16;

    inline bool isUsable (const juce::OpenGLShaderProgram::Attribute* attribute)
    {
        return attribute != nullptr && attribute->attributeID < guaranteedLocations;
    }

    inline void enable (const juce::OpenGLShaderProgram::Attribute* attribute, GLint floats,
                        size_t strideBytes, size_t offsetBytes)
    {
        if (! isUsable (attribute))
            return;

        juce::gl::glVertexAttribPointer (attribute->attributeID, floats, juce::gl::GL_FLOAT, juce::gl::GL_FALSE,
                                         static_cast<GLsizei> (strideBytes),
                                         reinterpret_cast<const void*> (static_cast<uintptr_t> (offsetBytes)));
        juce::gl::glEnableVertexAttribArray (attribute->attributeID);
    }

    inline void disable (const juce::OpenGLShaderProgram::Attribute* attribute)
    {
        if (isUsable (attribute))
            juce::gl::glDisableVertexAttribArray (attribute->attributeID);
    }
}
