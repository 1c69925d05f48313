// The two-pass render path: the plasma's colour is constant over square
// cells, so each frame computes it once per cell into a small float render
// target and then draws the screen from it, multiplying in each pixel's seam
// and vignette factors.  Those factors and each pixel's cell never change
// with time: they are made once per screen size, into a screen-sized float
// texture.  The picture is the single pass's (renderFrame), pixel for pixel.
#pragma once

// True when the current context can draw the two passes: OpenGL 3.0 or
// later (float render targets, texelFetch).  Needs the loaded entry points.
bool twoPassAvailable();

// Builds the two passes' programs, drawables and cell target on top of the
// scene of setupScene(), which must have run.  Fails like setupScene().
void setupTwoPass();

// Draws one frame into the window with the current window metrics and the
// view state's time, as renderFrame() does, through the two passes.
void renderFrameTwoPass();

// Sets the two passes up when the context can draw them and `singlePass` is
// false; otherwise frames stay single-pass.  After setupScene().
void chooseRenderPath(bool singlePass);

// True once chooseRenderPath() has set the two passes up.
bool twoPassChosen();

// Draws one frame by the chosen path: renderFrameTwoPass() once the two
// passes are set up, else renderFrame().
void drawFrame();
