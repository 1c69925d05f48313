#undef main
// Quendral plasma, two-pass path, after the single pass's text; made once
// per screen size.  Every factor of a pixel but the vignette depends on its
// column alone or on its row alone: row 0 of this target holds, for each
// column, the column's place across the screen (0 to 1), its cell counted
// from firstCell and its seam factor; row 1 holds the same for each row
// (texel x is the row).  All are the single pass's values for that column
// or row.
uniform vec2 firstCell;

void main()
{
    // The pixel centre this texel stands for, on the axis of its row.
    vec2 centre = vec2(gl_FragCoord.x, gl_FragCoord.x);
    bool isRow = gl_FragCoord.y >= 1.0;
    float vignetteAmt;
    vec2 uv = getuv_centerX(centre, vec2(0.0, 0.0), vec2(10.0, 10.0), vignetteAmt);
    vec2 place = vec2(centre.x / screenWidth, (screenHeight - centre.y) / screenHeight);
    float pixelSize = 0.025 * 10.0;
    vec2 cell = floor(uv / pixelSize + 0.5) - firstCell;
    float pi2 = 3.14159 * 2.0;
    vec2 seam = vec2(pow(ncos(uv.x / pixelSize * pi2), 0.1), pow(ncos(uv.y / pixelSize * pi2), 0.1));
    gl_FragColor = isRow ? vec4(place.y, cell.y, seam.y, 0.0) : vec4(place.x, cell.x, seam.x, 0.0);
}
//~
