#version 130
// Quendral plasma, two-pass path, made once per screen size: for every
// pixel the seam factor, the vignette factor and the pixel's cell, counted
// from firstCell, computed as the single pass computes them.
in vec2 fs_tex;
uniform float screenWidth;
uniform float screenHeight;
uniform vec2 firstCell;

float ncos(float a) { return (cos(a) + 1.0) / 2.0; }

vec2 getuv_centerX(vec2 fragCoord, vec2 newTL, vec2 newSize, out float vignetteAmt)
{
    vec2 ret = vec2(fragCoord.x / screenWidth, (screenHeight - fragCoord.y) / screenHeight);
    vignetteAmt = 1.0 - distance(ret, vec2(0.5, 0.5));
    ret *= newSize;
    float aspect = screenWidth / screenHeight;
    ret.x *= aspect;
    float newWidth = newSize.x * aspect;
    return ret + vec2(newTL.x - (newWidth - newSize.x) / 2.0, newTL.y);
}

void main()
{
    float vignetteAmt;
    vec2 uv = getuv_centerX(gl_FragCoord.xy, vec2(0.0, 0.0), vec2(10.0, 10.0), vignetteAmt);
    float pixelSize = 0.025 * 10.0;
    vec2 cell = floor(uv / pixelSize + 0.5);
    float pi2 = 3.14159 * 2.0;
    float pixelBorderFX = min(ncos(uv.x / pixelSize * pi2), ncos(uv.y / pixelSize * pi2));
    pixelBorderFX = pow(pixelBorderFX, 0.1);
    gl_FragColor = vec4(pixelBorderFX, (vignetteAmt + 0.1) * 2.0 - 0.3, cell - firstCell);
}
//~
