attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aCol;

uniform vec2 uView;
uniform vec2 uScale;
uniform vec2 uOff;

varying vec2 vUv;
varying vec4 vCol;
varying vec2 vPx;

void main()
{
    vUv = aUv;
    vCol = aCol;
    vec2 p = aPos * uScale + uOff;
    vPx = p;
    vec2 c = p / uView * 2.0 - 1.0;
    gl_Position = vec4 (c.x, -c.y, 0.0, 1.0);
}
