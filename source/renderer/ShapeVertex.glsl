// Maps canvas units to device pixels and clip space. Quads arrive as the unit
// square stretched over uOrigin/uSize; capsules (SHAPE_MODE 10) arrive as local
// corners that are expanded around their segment here, so one list draws many segments.
attribute vec2 aPos;
attribute vec4 aCol;
attribute vec2 aA;
attribute vec2 aB;
attribute float aT;

uniform vec2 uOrigin;
uniform vec2 uSize;
uniform vec2 uView;
uniform vec2 uScale;
uniform vec2 uOff;

varying vec2 vUv;
varying vec4 vCol;
varying vec2 vPx;
varying vec2 vA;
varying float vT;

void main()
{
    vCol = aCol;
    vec2 p;

#if SHAPE_MODE == 10
    {
        vec2 d = aB - aA;
        float L = max (length (d), 0.0001);
        vec2 u = d / L;
        vec2 n = vec2 (-u.y, u.x);
        p = (aA + aB) * 0.5 + u * aPos.x * (L * 0.5 + aT) + n * aPos.y * aT;
        vUv = aPos;
        vA = vec2 (L * uScale.x, 0.0);
        vT = aT * uScale.x;
    }
#else
    {
        p = uOrigin + aPos * uSize;
        vUv = aPos;
        vA = vec2 (0.0);
        vT = 0.0;
    }
#endif

    vec2 s = p * uScale + uOff;
    vPx = s;
    vec2 c = s / uView * 2.0 - 1.0;
    gl_Position = vec4 (c.x, -c.y, 0.0, 1.0);
}
