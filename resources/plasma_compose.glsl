#version 130
// Quendral plasma, two-pass path, second pass: each pixel takes its cell's
// colour and multiplies it by its seam and vignette factors, in the single
// pass's order.
in vec2 fs_tex;
uniform sampler2D pixelData;
uniform sampler2D cellColours;

void main()
{
    vec4 pixel = texelFetch(pixelData, ivec2(gl_FragCoord.xy), 0);
    vec4 color = vec4(texelFetch(cellColours, ivec2(pixel.zw), 0).rgb, 1.0);
    color.rgb *= pixel.x;
    color.rgb *= pixel.y;
    gl_FragColor = vec4(clamp(color.rgb, 0.0, 1.0), 1.0);
}
//~
