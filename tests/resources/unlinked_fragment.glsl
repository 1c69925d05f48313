#version 110
// Compiles, but does not link with the plasma's vertex shader: it reads a
// varying that the vertex shader does not declare or write.
varying vec2 fs_never_written;

void main()
{
    gl_FragColor = vec4(fs_never_written, 0.0, 1.0);
}
//~
