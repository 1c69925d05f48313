#version 130
// Quendral plasma, two-pass path, second pass: each pixel takes its
// column's and its row's data, its cell's colour from the first pass, and
// multiplies in its seam and vignette factors in the single pass's order.
// The seam factor is the smaller of the column's and the row's, which is the
// single pass's power of the smaller cosine, the power being monotonic.
in vec2 fs_tex;
uniform sampler2D axes;
uniform sampler2D cellColours;

void main()
{
    vec4 column = texelFetch(axes, ivec2(gl_FragCoord.x, 0.0), 0);
    vec4 row = texelFetch(axes, ivec2(gl_FragCoord.y, 1.0), 0);
    float vignetteAmt = 1.0 - distance(vec2(column.x, row.x), vec2(0.5, 0.5));
    vec4 color = vec4(texelFetch(cellColours, ivec2(column.y, row.y), 0).rgb, 1.0);
    color.rgb *= min(column.z, row.z);
    color.rgb *= (vignetteAmt + 0.1) * 2.0 - 0.3;
    gl_FragColor = vec4(clamp(color.rgb, 0.0, 1.0), 1.0);
}
//~
