#version 130
// Quendral plasma, two-pass path, made once per screen size.  Every factor
// of a pixel but the vignette depends on its column alone or on its row
// alone: row 0 of this target holds, for each column, the column's place
// across the screen (0 to 1), its cell counted from firstCell and its seam
// factor; row 1 holds the same for each row (texel x is the row).  All are
// computed as the single pass computes them for that column or row.
in vec2 fs_tex;
uniform float screenWidth;
uniform float screenHeight;
uniform vec2 firstCell;

float ncos(float a) { return (cos(a) + 1.0) / 2.0; }

vec2 getuv_centerX(vec2 fragCoord, vec2 newTL, vec2 newSize, out vec2 place)
{
    vec2 ret = vec2(fragCoord.x / screenWidth, (screenHeight - fragCoord.y) / screenHeight);
    place = ret;
    ret *= newSize;
    float aspect = screenWidth / screenHeight;
    ret.x *= aspect;
    float newWidth = newSize.x * aspect;
    return ret + vec2(newTL.x - (newWidth - newSize.x) / 2.0, newTL.y);
}

void main()
{
    // The pixel centre this texel stands for, on the axis of its row.
    float centre = gl_FragCoord.x;
    bool isRow = gl_FragCoord.y >= 1.0;
    vec2 place;
    vec2 uv = getuv_centerX(vec2(centre, centre), vec2(0.0, 0.0), vec2(10.0, 10.0), place);
    float pixelSize = 0.025 * 10.0;
    vec2 cell = floor(uv / pixelSize + 0.5) - firstCell;
    float pi2 = 3.14159 * 2.0;
    vec2 seam = vec2(pow(ncos(uv.x / pixelSize * pi2), 0.1), pow(ncos(uv.y / pixelSize * pi2), 0.1));
    gl_FragColor = isRow ? vec4(place.y, cell.y, seam.y, 0.0) : vec4(place.x, cell.x, seam.x, 0.0);
}
//~
