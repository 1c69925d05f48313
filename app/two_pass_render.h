// The two-pass render path.  The plasma's colour is constant over square
// cells, so each frame computes it once per cell, into a small float render
// target, and then draws the screen from it.  Every other factor of a pixel
// depends on its column alone or on its row alone (its place across the
// screen, its cell, its seam factor), except the vignette, which the second
// pass takes from the two; those factors are made once per screen size into
// a float target of two rows.  The picture is renderFrame()'s, pixel for
// pixel: the two passes compute what the single pass computes, with the same
// operations on the same values.
#pragma once

// True when the current context can draw the two passes: OpenGL 3.0 or
// later (float render targets, texelFetch).  Needs the loaded entry points.
bool twoPassAvailable();

// Sets the two passes up when the context can draw them and `singlePass` is
// false; otherwise frames stay single-pass.  Call after setupScene(); a
// shader that does not compile ends the program as there.
void chooseRenderPath(bool singlePass);

// True once chooseRenderPath() has set the two passes up.
bool twoPassChosen();

// Draws one frame into the window with the current window metrics and the
// view state's time: through the two passes once they are set up, else with
// renderFrame().  A screen wider or taller than a texture can be is drawn
// with renderFrame() too.
void drawFrame();
