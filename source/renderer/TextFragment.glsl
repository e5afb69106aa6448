// The atlas holds each glyph's coverage as alpha, so glyphs take the text colour exactly.
uniform sampler2D uTex;
uniform vec4 uClip;
uniform float uClipOn;

varying vec2 vUv;
varying vec4 vCol;
varying vec2 vPx;

void main()
{
    float a = vCol.a * texture2D (uTex, vUv).a;

    if (uClipOn > 0.5)
    {
        vec2 m = min (vPx - uClip.xy, uClip.zw - vPx);
        a = a * clamp (min (m.x, m.y), 0.0, 1.0);
    }

    gl_FragColor = vec4 (vCol.rgb, a);
}
