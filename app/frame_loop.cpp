#include "app/frame_loop.h"

#include "app/command_line.h"
#include "app/cpu_renderer.h"
#include "app/failure.h"
#include "app/gl_renderer.h"
#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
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

void advanceClock()
{
    const float t = frameTime(frameClock());
    if (firstFrameDone == 0)
        startClock(t);
    viewState->setCurrentTime(t);
}

void updateFrame()
{
    advanceClock();
    drawFrame();
}

void runFrameLoop()
{
    if (saverApp->drawsWithCpu) {
        // The processor paints without the OpenGL scene: the frame clock's
        // view state is all it needs of it.
        viewState = new ViewState(0);
        for (Output* output : saverApp->outputs) {
            output->renderer = CpuRenderer::create(output->window);
            // A window whose visual takes no such pixels: none of ours will.
            if (!output->renderer)
                reportFailure(Failure::NoWindow);
        }
    } else {
        setupScene();
        chooseRenderPath(commandLine->singlePass);
        for (Output* output : saverApp->outputs)
            output->renderer = new GlRenderer(output->window);
    }
    runOutputs(saverApp->outputs, saverApp->preview, commandLine->frameDelayMicroseconds);
}

void runFrames(GLFWwindow* window, platform::PreviewAttachment* preview, int32_t frameDelayMicroseconds)
{
    GlRenderer renderer(window);
    Output output;
    output.window = window;
    output.renderer = &renderer;
    output.primary = true;
    runOutputs({&output}, preview, frameDelayMicroseconds);
}

void runOutputs(const std::vector<Output*>& outputs, platform::PreviewAttachment* preview,
                int32_t frameDelayMicroseconds)
{
    // The others first, the primary last: its context is then the current
    // one between frames, and its swap, the one that waits for the retrace,
    // ends the frame.
    std::vector<Output*> order;
    Output* primary = nullptr;
    for (Output* output : outputs) {
        if (output->primary)
            primary = output;
        else
            order.push_back(output);
    }
    if (primary)
        order.push_back(primary);
    if (order.empty())
        return;

    // The host's -delay is the least time between frames: it slows the
    // pacing below the display's rate, never speeds it up.
    FramePacer pacer(refreshRateOf(order.back()->window), frameDelayMicroseconds / 1e6);
    bool running = true;
    do {
        // The host may have resized its preview area since the last frame.
        if (preview)
            preview->followHostSize();
        advanceClock();
        for (Output* output : order) {
            if (output->primary) {
                output->width = windowWidth;
                output->height = windowHeight;
            }
            output->renderer->draw(output->width, output->height);
            output->renderer->present();
        }
        pacer.afterSwap();
        glfwPollEvents();
        for (const Output* output : order) {
            // Kept for windows without a key callback: with ours, a key press
            // has already ended the process inside glfwPollEvents.
            running = running && glfwGetKey(output->window, GLFW_KEY_ESCAPE) == GLFW_RELEASE;
            running = running && glfwWindowShouldClose(output->window) != GLFW_TRUE;
        }
        if (preview && !(preview->hostEnabled() && preview->drawingWindowExists()))
            break;
        // A full-screen saver that another program took the focus from has
        // been left: it ends, as after a key press.
        if (focusLeftTheOutputs())
            break;
        // After a GPU reset every frame would draw nothing, unseen: end as
        // after a key press, and the system starts the saver again later.
        // A reset loses every context: the primary's, current now, tells.
        if (order.back()->renderer->lost())
            break;
    } while (running);
}
