#include "app/frame_loop.h"

#include "app/command_line.h"
#include "app/cpu_renderer.h"
#include "app/failure.h"
#include "app/gl_renderer.h"
#include "app/glfw_outputs.h"
#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "platform/platform.h"
#include "scene/view_state.h"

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

// Seconds on the system's monotonic clock, from the first reading on: the
// same for every back end, GLFW's or not.
double steadySeconds()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

FrameClock frameClock = steadySeconds;
FrameSleep frameSleep = sleepSeconds;

}  // namespace

void setFrameClock(FrameClock clock)
{
    frameClock = clock ? clock : steadySeconds;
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
    GlfwOutputSet outputs(saverApp->outputs, saverApp->preview);
    runOutputs(outputs, commandLine->frameDelayMicroseconds);
}

void runFrames(GLFWwindow* window, platform::PreviewAttachment* preview, int32_t frameDelayMicroseconds)
{
    GlfwOutputWindow outputWindow(window);
    GlRenderer renderer(&outputWindow);
    Output output;
    output.window = &outputWindow;
    output.renderer = &renderer;
    output.primary = true;
    GlfwOutputSet outputs({&output}, preview);
    runOutputs(outputs, frameDelayMicroseconds);
}

void runOutputs(OutputSet& outputs, int32_t frameDelayMicroseconds)
{
    // The host's -delay is the least time between frames: it slows the
    // pacing below the display's rate, never speeds it up.
    FramePacer pacer(outputs.refreshRate(), frameDelayMicroseconds / 1e6);
    for (;;) {
        const std::vector<Output*> due = outputs.outputsToDraw();
        advanceClock();
        for (Output* output : due) {
            output->renderer->draw(output->width, output->height);
            output->renderer->present();
        }
        if (!due.empty())
            pacer.afterSwap();
        const bool goOn = outputs.handleEvents();
        // After a GPU reset every frame would draw nothing, unseen: end as
        // after a key press, and the system starts the saver again later.
        // A reset loses every context: the one drawn last, current now,
        // tells.
        if (!due.empty() && due.back()->renderer->lost())
            return;
        if (!goOn)
            return;
    }
}
