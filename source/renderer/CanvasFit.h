#pragma once

/** The fixed design canvas every editor coordinate refers to (origin top-left, y down). */
namespace Canvas
{
    inline constexpr float width = 860.0f;
    inline constexpr float height = 638.0f;
}

/** Where the canvas lands on a surface: device pixels per canvas unit and the
    device-pixel position of the canvas origin. */
struct CanvasFit
{
    float scale = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
};
