#include "app/frame_loop.h"

#include "app/command_line.h"
#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "gl/gpu_reset_watch.h"
#include "platform/platform.h"
#include "scene/view_state.h"

#include <GLFW/glfw3.h>

#include <cmath>

namespace {

int firstFrameDone = 0;
FrameClock frameClock = glfwGetTime;

}  // namespace

void setFrameClock(FrameClock clock)
{
    frameClock = clock ? clock : glfwGetTime;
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
    renderFrame();
}

void runFrameLoop()
{
    setupScene();
    runFrames(saverApp->window, saverApp->preview);
}

void runFrames(GLFWwindow* window, platform::PreviewAttachment* preview)
{
    const GpuResetWatch gpuReset;
    bool running = true;
    do {
        // The host may have resized its preview area since the last frame.
        if (preview)
            preview->followHostSize();
        updateFrame();
        glfwSwapBuffers(window);
        glfwPollEvents();
        // Kept for windows without a key callback: with ours, a key press has
        // already ended the process inside glfwPollEvents.
        running = running && glfwGetKey(window, GLFW_KEY_ESCAPE) == GLFW_RELEASE;
        running = running && glfwWindowShouldClose(window) != GLFW_TRUE;
        if (preview && !preview->hostEnabled())
            break;
        // After a GPU reset every frame would draw nothing, unseen: end as
        // after a key press, and the system starts the saver again later.
        if (gpuReset.contextLost())
            break;
    } while (running);
}
