#undef main
// Quendral plasma, two-pass path, first pass, after the single pass's text:
// one texel per cell of the plasma, with the colour the single pass gives
// every pixel of that cell.  Texel (i, j) is the cell firstCell + (i, j);
// its point is the one the single pass rounds the cell's pixels to.
uniform vec2 firstCell;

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
