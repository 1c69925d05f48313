#include "app/glfw_outputs.h"

#include "app/frame_loop.h"
#include "app/saver_app.h"

#include <GLFW/glfw3.h>

namespace {

// The refresh rate of the monitor that shows `window`: the one it fills in
// full-screen mode, else the one under its centre.
int refreshRateOf(GLFWwindow* window)
{
    std::vector<MonitorRefresh> monitors;
    int count = 0;
    GLFWmonitor** all = glfwGetMonitors(&count);
    GLFWmonitor* fullScreen = glfwGetWindowMonitor(window);
    for (int i = 0; i < count; ++i) {
        if (fullScreen && all[i] != fullScreen)
            continue;
        MonitorRefresh monitor {};
        glfwGetMonitorPos(all[i], &monitor.x, &monitor.y);
        if (const GLFWvidmode* mode = glfwGetVideoMode(all[i])) {
            monitor.width = mode->width;
            monitor.height = mode->height;
            monitor.refreshRate = mode->refreshRate;
        }
        monitors.push_back(monitor);
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    return refreshRateAt(monitors, x + width / 2, y + height / 2);
}

}  // namespace

void GlfwOutputWindow::makeContextCurrent()
{
    // With one window its context is always the current one: no call then.
    if (glfwGetCurrentContext() != window_)
        glfwMakeContextCurrent(window_);
}

void GlfwOutputWindow::swapBuffers()
{
    glfwSwapBuffers(window_);
}

std::unique_ptr<platform::PixelPresenter> GlfwOutputWindow::pixelPresenter()
{
    return platform::PixelPresenter::create(platform::nativeWindowOf(window_));
}

GlfwOutputSet::GlfwOutputSet(const std::vector<Output*>& outputs, platform::PreviewAttachment* preview)
    : preview_(preview)
{
    Output* primary = nullptr;
    for (Output* output : outputs) {
        if (output->primary)
            primary = output;
        else
            order_.push_back(output);
    }
    if (primary)
        order_.push_back(primary);
    for (const Output* output : order_)
        windows_.push_back(static_cast<GlfwOutputWindow*>(output->window)->window());
}

std::vector<Output*> GlfwOutputSet::outputsToDraw()
{
    // The host may have resized its preview area since the last frame.
    if (preview_)
        preview_->followHostSize();
    for (Output* output : order_) {
        if (output->primary) {
            output->width = windowWidth;
            output->height = windowHeight;
        }
    }
    return order_;
}

int GlfwOutputSet::refreshRate()
{
    return windows_.empty() ? kUnknownRefreshRate : refreshRateOf(windows_.back());
}

bool GlfwOutputSet::handleEvents()
{
    glfwPollEvents();
    for (GLFWwindow* window : windows_) {
        // Kept for windows without a key callback: with ours, a key press
        // has already ended the process inside glfwPollEvents.
        if (glfwGetKey(window, GLFW_KEY_ESCAPE) != GLFW_RELEASE || glfwWindowShouldClose(window) == GLFW_TRUE)
            return false;
    }
    if (preview_ && !(preview_->hostEnabled() && preview_->drawingWindowExists()))
        return false;
    // A full-screen saver that another program took the focus from has been
    // left: it ends, as after a key press.
    return !focusLeftTheOutputs();
}
