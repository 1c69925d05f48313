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

#include <cstdint>

// A float texture with a framebuffer that draws into it.
struct FloatTarget {
    uint32_t framebuffer = 0;
    uint32_t texture = 0;
    int width = 0;
    int height = 0;
};

// What the two passes keep for one window: framebuffers belong to the
// context that made them, so every window has its own targets, made for its
// own size.  The programs and drawables are the process's, shared by every
// context.
struct TwoPassTargets {
    FloatTarget cells;  // one texel per cell: its colour
    FloatTarget axes;   // row 0: each column's data; row 1: each row's
    // The cell of texel (0, 0) of the cell target, and the screen size the
    // targets were made for.
    float firstCellX = 0;
    float firstCellY = 0;
    int madeForWidth = 0;
    int madeForHeight = 0;
};

// True once a frame made the targets' framebuffers.
bool targetsMade(const TwoPassTargets& targets);

// Deletes the targets' framebuffers and textures, which must be the current
// context's, and leaves them as new.
void releaseTargets(TwoPassTargets& targets);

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

// The same for a window of width × height whose context is current, with
// that window's own targets.
void drawFrame(TwoPassTargets& targets, int width, int height);
