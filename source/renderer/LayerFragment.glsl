uniform sampler2D uTex;

varying vec2 vUv;

void main()
{
    gl_FragColor = texture2D (uTex, vUv);
}
