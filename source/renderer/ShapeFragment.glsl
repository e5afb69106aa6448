// Every shape is computed per pixel from a distance field, so edges are
// anti-aliased without multisampling. Distances are in canvas units except for
// capsules, whose ramp is in device pixels so that hairlines stay crisp.
// SHAPE_MODE, defined ahead of this source, selects the look at compile time: a
// software rasteriser runs every branch of a runtime choice for every pixel.
uniform vec2 uSize;
uniform vec4 uColA;
uniform vec4 uColB;
uniform float uRadius;
uniform float uP0;
uniform float uP1;
uniform float uP2;
uniform float uP3;
uniform vec4 uClip;
uniform float uClipOn;

varying vec2 vUv;
varying vec4 vCol;
varying vec2 vPx;
varying vec2 vA;
varying float vT;

float sdRR (vec2 p, vec2 b, float r)
{
    vec2 q = abs (p) - b + r;
    return length (max (q, 0.0)) + min (max (q.x, q.y), 0.0) - r;
}

float hash (vec2 p)
{
    return fract (sin (dot (p, vec2 (127.1, 311.7))) * 43758.5453);
}

float vnoise (vec2 p)
{
    vec2 i = floor (p);
    vec2 f = fract (p);
    f = f * f * (3.0 - 2.0 * f);
    return mix (mix (hash (i), hash (i + vec2 (1.0, 0.0)), f.x),
                mix (hash (i + vec2 (0.0, 1.0)), hash (i + vec2 (1.0, 1.0)), f.x), f.y);
}

float edge (float d)
{
    return 1.0 - smoothstep (-1.0, 1.0, d);
}

void main()
{
    vec2 px = vUv * uSize;
    vec2 lp = px - uSize * 0.5;
    vec3 col = uColA.rgb;
    float a = uColA.a;

#if SHAPE_MODE == 0
    {
        a = a * edge (sdRR (lp, uSize * 0.5, uRadius));
    }
#elif SHAPE_MODE == 1
    {
        vec2 dir = vec2 (uP0, uP1);
        float dl = max (length (dir), 0.00001);
        float t = clamp (dot (vUv - 0.5, dir) / dl + 0.5, 0.0, 1.0);
        col = mix (uColA.rgb, uColB.rgb, t);
        a = mix (uColA.a, uColB.a, t) * edge (sdRR (lp, uSize * 0.5, uRadius));
    }
#elif SHAPE_MODE == 2
    {
        vec2 cc = (vUv - vec2 (0.5 + uP0, 0.5 + uP1)) * 2.0;
        float t = clamp (length (cc), 0.0, 1.0);
        col = mix (uColA.rgb, uColB.rgb, t);
        a = mix (uColA.a, uColB.a, t) * (1.0 - smoothstep (0.985, 1.0, length ((vUv - 0.5) * 2.0)));
    }
#elif SHAPE_MODE == 3
    {
        vec3 base = uColA.rgb * mix (1.055, 0.950, vUv.y);
        float streak = vnoise (vec2 (px.x * 0.045, px.y * 2.6)) * 0.65 + vnoise (vec2 (px.x * 0.11, px.y * 6.0)) * 0.35;
        base += (streak - 0.5) * 0.030;
        base += (vnoise (px * 0.9) - 0.5) * 0.010;
        float vig = length ((vUv - vec2 (0.5, 0.42)) * vec2 (1.05, 1.15));
        col = mix (base, uColB.rgb, smoothstep (0.62, 1.15, vig) * uP0);
        a = uColA.a;
    }
#elif SHAPE_MODE == 4
    {
        float d = sdRR (lp, uSize * 0.5, uRadius);
        a = uColA.a * edge (d);
        col = uColA.rgb;
        col = mix (col, uColB.rgb, (1.0 - smoothstep (0.0, 15.0, -d)) * uP0);
        col = mix (col, uColB.rgb, (1.0 - smoothstep (0.0, 22.0, px.y - 2.0)) * uP0 * 0.85);
        col = mix (col, min (uColB.rgb * 1.9 + 0.05, 1.0), (1.0 - smoothstep (0.0, 7.0, uSize.y - 2.0 - px.y)) * uP0 * 0.55);
        float sb = vUv.x * 0.78 + vUv.y * 0.46;
        // The falling edge of the sheen band, written with ascending edges as GLSL requires.
        col += smoothstep (0.30, 0.42, sb) * (1.0 - smoothstep (0.44, 0.64, sb)) * uP1;
        col += (vnoise (px * 0.8) - 0.5) * 0.012;
    }
#elif SHAPE_MODE == 5
    {
        float R = max (uSize.x * 0.5, 0.0001);
        vec2 cc = lp / R;
        float r = length (cc);
        float ang = atan (cc.y, cc.x);
        col = mix (uColA.rgb, uColB.rgb, smoothstep (0.32, 1.0, r));
        col += (0.5 - 0.5 * cos (ang - 2.36)) * 0.10;
        col += (vnoise (vec2 (ang * 2.0, r * 30.0)) - 0.5) * 0.035;
        col += (1.0 - smoothstep (0.0, 0.62, length (cc - vec2 (-0.26, -0.30)))) * 0.12;
        col = mix (col, uColB.rgb * 0.80, smoothstep (0.955, 1.0, r));
        col = mix (col, min (uColA.rgb * 1.05, 1.0), (1.0 - smoothstep (0.905, 0.955, r)) * smoothstep (0.865, 0.905, r) * 0.85);
        a = uColA.a * (1.0 - smoothstep (0.995, 1.0, r));
    }
#elif SHAPE_MODE == 6
    {
        float ang = atan (lp.y, lp.x);
        float da = atan (sin (ang - uP0), cos (ang - uP0));
        float t = clamp (da, -abs (uP1), abs (uP1));
        vec2 cp = vec2 (cos (uP0 + t), sin (uP0 + t)) * uP2;
        a = uColA.a * edge (length (lp - cp) - uP3);
    }
#elif SHAPE_MODE == 7
    {
        col = vCol.rgb;
        a = vCol.a;
    }
#elif SHAPE_MODE == 8
    {
        float d = sdRR (lp, uSize * 0.5 - uP0, uRadius);
        a = uColA.a * (1.0 - smoothstep (0.0, max (uP0, 0.0001), d));
    }
#elif SHAPE_MODE == 10
    {
        float halfL = vA.x * 0.5;
        float along = vUv.x * (halfL + vT);
        float across = vUv.y * vT;
        float over = max (abs (along) - halfL, 0.0);
        float d = length (vec2 (over, across)) - vT;
        col = vCol.rgb;
        a = vCol.a * edge (d);
    }
#elif SHAPE_MODE == 11
    {
        float d = sdRR (lp, uSize * 0.5, uRadius);
        float w = max (uP0, 0.5);
        a = uColA.a * (1.0 - smoothstep (w - 1.0, w + 1.0, abs (d)));
    }
#endif

    if (uClipOn > 0.5)
    {
        vec2 m = min (vPx - uClip.xy, uClip.zw - vPx);
        a = a * clamp (min (m.x, m.y), 0.0, 1.0);
    }

    gl_FragColor = vec4 (col, a);
}
