// The cached static layer covers the whole viewport, so the unit square maps straight to
// clip space and each fragment lands on the centre of its own texel.
attribute vec2 aPos;

varying vec2 vUv;

void main()
{
    vUv = aPos;
    gl_Position = vec4 (aPos * 2.0 - 1.0, 0.0, 1.0);
}
