// The GLFW back end of the outputs: the full-screen windows on the
// monitors, or the one window in a preview or a screensaver host's window.
#pragma once

#include "app/output.h"
#include "platform/platform.h"

#include <vector>

struct GLFWwindow;

// A GLFW window, with or without an OpenGL context.
class GlfwOutputWindow : public OutputWindow {
public:
    explicit GlfwOutputWindow(GLFWwindow* window) : window_(window) {}

    GLFWwindow* window() const { return window_; }

    void makeContextCurrent() override;
    void swapBuffers() override;
    std::unique_ptr<platform::PixelPresenter> pixelPresenter() override;

private:
    GLFWwindow* window_;
};

// The outputs on GLFW windows (their windows GlfwOutputWindows).  Every
// frame draws them all, the primary one last: with OpenGL, its context is
// then the current one between frames, and its swap, the one that waits for
// the retrace, ends the frame.  The frames are paced to the monitor that
// shows the primary one.  It ends when Escape is down in a window, one is
// asked to close, the focus has left the saver's windows or, with
// `preview`, the host's window is disabled or gone or the drawing window in
// it is gone; in preview mode each frame first takes the host window's
// current size.  A key or mouse button ends the process from inside the
// event poll.
class GlfwOutputSet : public OutputSet {
public:
    GlfwOutputSet(const std::vector<Output*>& outputs, platform::PreviewAttachment* preview);

    std::vector<Output*> outputsToDraw() override;
    int refreshRate() override;
    bool handleEvents() override;

private:
    std::vector<Output*> order_;
    std::vector<GLFWwindow*> windows_;
    platform::PreviewAttachment* preview_;
};
