// Renders single frames of the program's real scene (the same registry,
// sky drawable and render pass) into memory, for quendral-still and for the
// pixel tests.
#pragma once

#include <string>
#include <vector>

struct StillImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // rows top to bottom, 3 bytes a pixel
};

// Opens a window of width × height with the program's GL hints on the
// current display, builds the scene once and keeps it for later calls.
// Returns false with `error` set when GLFW or the window cannot be had.
// A call with another size replaces the window and builds the scene anew.
// Frames go through the two passes where the context offers them, or all
// through the single pass with `singlePass`; another choice also replaces
// the window.
bool openStillRenderer(int width, int height, std::string& error, bool singlePass = false);

// Resizes the open window to width × height, as a size event would, keeping
// its scene.  False when the window does not take the size.
bool resizeStillRenderer(int width, int height);

// Draws one frame at frame time `time` (seconds) and reads it back.
StillImage renderStill(float time);

// Reads back the frame last drawn into the still window (by renderStill or
// by the frame loop's updateFrame).
StillImage readStill();
