#include "app/frame_loop.h"

#include "app/command_line.h"
#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "gl/gpu_reset_watch.h"
#include "platform/platform.h"
#include "scene/view_state.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

int firstFrameDone = 0;

void sleepSeconds(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

FrameClock frameClock = glfwGetTime;
FrameSleep frameSleep = sleepSeconds;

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

void setFrameClock(FrameClock clock)
{
    frameClock = clock ? clock : glfwGetTime;
}

void setFrameSleep(FrameSleep sleep)
{
    frameSleep = sleep ? sleep : sleepSeconds;
}

int refreshRateAt(const std::vector<MonitorRefresh>& monitors, int x, int y)
{
    if (monitors.empty())
        return kUnknownRefreshRate;
    const MonitorRefresh* under = &monitors.front();
    for (const MonitorRefresh& monitor : monitors) {
        if (x >= monitor.x && x < monitor.x + monitor.width && y >= monitor.y && y < monitor.y + monitor.height) {
            under = &monitor;
            break;
        }
    }
    return under->refreshRate >= kLowestRefreshRate ? under->refreshRate : kUnknownRefreshRate;
}

FramePacer::FramePacer(int refreshRate, double leastInterval)
    : minimumInterval_(
          std::max(1.0 / ((refreshRate >= kLowestRefreshRate ? refreshRate : kUnknownRefreshRate) + 1), leastInterval))
{
}

void FramePacer::afterSwap()
{
    double now = frameClock();
    if (paced_) {
        const double due = lastFrame_ + minimumInterval_;
        if (now < due) {
            frameSleep(due - now);
            // The frame counts as ending when it was due, so that a sleep
            // that overran is taken off the next one instead of slowing the
            // rate.  A frame that came late starts the count afresh.
            now = due;
        }
    }
    lastFrame_ = now;
    paced_ = true;
}

float frameTime(double seconds)
{
    return static_cast<float>(std::fmod(seconds, kPlasmaPeriod));
}

void startClock(float t)
{
    viewState->setStartTime(t);
    viewState->captureStartDateTime();
    firstFrameDone = 1;
}

void updateFrame()
{
    const float t = frameTime(frameClock());
    if (firstFrameDone == 0)
        startClock(t);
    viewState->setCurrentTime(t);
    drawFrame();
}

void runFrameLoop()
{
    setupScene();
    chooseRenderPath(commandLine->singlePass);
    runFrames(saverApp->window, saverApp->preview, commandLine->frameDelayMicroseconds);
}

void runFrames(GLFWwindow* window, platform::PreviewAttachment* preview, int32_t frameDelayMicroseconds)
{
    const GpuResetWatch gpuReset;
    // The host's -delay is the least time between frames: it slows the
    // pacing below the display's rate, never speeds it up.
    FramePacer pacer(refreshRateOf(window), frameDelayMicroseconds / 1e6);
    bool running = true;
    do {
        // The host may have resized its preview area since the last frame.
        if (preview)
            preview->followHostSize();
        updateFrame();
        glfwSwapBuffers(window);
        pacer.afterSwap();
        glfwPollEvents();
        // Kept for windows without a key callback: with ours, a key press has
        // already ended the process inside glfwPollEvents.
        running = running && glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_RELEASE;
        running = running && glfwWindowShouldClose(window) != GLFW_TRUE;
        if (preview && !(preview->hostEnabled() && preview->drawingWindowExists()))
            break;
        // After a GPU reset every frame would draw nothing, unseen: end as
        // after a key press, and the system starts the saver again later.
        if (gpuReset.contextLost())
            break;
    } while (running);
}
