// Where the frame loop draws.  An output is one window, the size it is drawn
// at and the renderer that draws into it: one per monitor in the full-screen
// modes, or the one window that a preview or a screensaver host gives.  The
// frame loop draws every output at the same frame time and does not know how
// many there are or what draws into each; a renderer does not know which
// kind of window it was given.
#pragma once

struct GLFWwindow;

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
    // The window: its input and close requests are the program's.
    GLFWwindow* window = nullptr;
    // What draws into it; set once the scene is built.
    Renderer* renderer = nullptr;
    // The size it is drawn at, from the window's size events.  The primary
    // output is the one the window metrics (windowWidth, windowHeight)
    // describe: its size is theirs.
    int width = 0;
    int height = 0;
    bool primary = false;
};
