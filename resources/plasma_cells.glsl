#version 130
// Quendral plasma, two-pass path, first pass: one texel per cell of the
// plasma, with the colour the single pass gives every pixel of that cell.
// Texel (i, j) is the cell firstCell + (i, j); its centre is the point the
// single pass rounds the cell's pixels to.
in vec2 fs_tex;
uniform float iTime;
uniform vec2 firstCell;

float nsin(float a) { return (sin(a) + 1.0) / 2.0; }
float ncos(float a) { return (cos(a) + 1.0) / 2.0; }

float plasma_a(vec2 uv, float t, vec2 lbound, vec2 ubound)
{
    vec2 p1 = vec2(nsin(1.3 * t), nsin(1.9 * t));
    vec2 p2 = vec2(nsin(1.2 * t), nsin(2.2 * t));
    p1 = p1 * (ubound - lbound) + lbound;
    p2 = p2 * (ubound - lbound) + lbound;
    return (nsin(length(p1 - uv)) + nsin(length(p2 - uv))
          + nsin(uv.x / 3.0) + nsin(uv.y / 2.0)) / 4.0;
}

float tri_step(float lbound, float ubound, float val)
{
    float halfRange = (ubound - lbound) / 2.0;
    return clamp((halfRange - abs(val - lbound - halfRange)) / halfRange, 0.0, 1.0);
}

vec3 a_to_color(float a)
{
    float b = 1.0 - a;
    return vec3(tri_step(0.0, 0.75, b), tri_step(0.12, 0.95, b), tri_step(0.4, 1.0, b));
}

void main()
{
    vec2 lbound = vec2(0.0, 0.0);
    vec2 ubound = vec2(10.0, 10.0);
    float pixelSize = 0.025 * ubound.x;
    vec2 plasma_uv = (floor(gl_FragCoord.xy) + firstCell) * pixelSize;
    float a = plasma_a(plasma_uv, iTime, lbound, ubound);
    gl_FragColor = vec4(a_to_color(a), 1.0);
}
//~
