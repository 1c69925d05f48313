// Where the frame loop draws.  An output is one window, the size it is drawn
// at and the renderer that draws into it: one per monitor in the full-screen
// modes, one per output of a Wayland compositor, or the one window that a
// preview or a screensaver host gives.  The windows come from a back end
// (GLFW's windows, or the Wayland back end's surfaces), which knows their
// events and when each wants a frame.  The frame loop draws every output
// that wants one at the same frame time and does not know how many there
// are, which back end made them or what draws into each; a renderer does not
// know which kind of window it was given.
#pragma once

#include "platform/platform.h"

#include <memory>
#include <vector>

// A window as a renderer sees it.
class OutputWindow {
public:
    virtual ~OutputWindow() = default;

    // Makes the window's OpenGL context current with the window (where it
    // is not already).  Only for windows with a context.
    virtual void makeContextCurrent() = 0;
    // Shows what OpenGL drew into the window.
    virtual void swapBuffers() = 0;
    // A presenter for frames that the processor paints, or null where the
    // window cannot take them.  Only for windows without a context.
    virtual std::unique_ptr<platform::PixelPresenter> pixelPresenter() = 0;
};

// Draws the picture into one window.
class Renderer {
public:
    virtual ~Renderer() = default;

    // Draws the frame of the view state's current time, width × height
    // pixels (both above 0), into the renderer's window, unseen until
    // present().
    virtual void draw(int width, int height) = 0;

    // Shows the frame drawn last.
    virtual void present() = 0;

    // True once what it draws with has been lost for good (an OpenGL
    // context lost to a GPU reset): nothing it draws will be seen.
    virtual bool lost() const { return false; }
};

struct Output {
    // The window: the back end's.
    OutputWindow* window = nullptr;
    // What draws into it; set once the scene is built.
    Renderer* renderer = nullptr;
    // The size it is drawn at, kept by the back end.
    int width = 0;
    int height = 0;
    bool primary = false;
};

// The outputs of one back end, and its events.
class OutputSet {
public:
    virtual ~OutputSet() = default;

    // The outputs to draw a frame into now, each at its size, in the order
    // to draw them: the last one's present ends the frame.
    virtual std::vector<Output*> outputsToDraw() = 0;
    // The refresh rate, in hertz, that the frames are paced to (below
    // kLowestRefreshRate: unknown).
    virtual int refreshRate() = 0;
    // Handles what happened since the frame was presented, waiting where
    // the back end decides when the next frame is due.  False once the
    // saver is to end.
    virtual bool handleEvents() = 0;
};
