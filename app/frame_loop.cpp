#include "app/frame_loop.h"

#include "app/command_line.h"
#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "platform/platform.h"
#include "scene/view_state.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <thread>

namespace {

int firstFrameDone = 0;

// The host's -delay: a frame starts no sooner than `delayMicroseconds` after
// the start of the one before.  It comes on top of the buffer swap's pacing
// (swap interval 1): a delay shorter than the display's refresh period
// changes nothing, a longer one brings the frame rate down to about one
// frame per delay.  `lastStart` is the previous frame's start and becomes
// this one's.
void waitForFrameDelay(int32_t delayMicroseconds, std::chrono::steady_clock::time_point* lastStart)
{
    if (delayMicroseconds <= 0)
        return;
    std::this_thread::sleep_until(*lastStart + std::chrono::microseconds(delayMicroseconds));
    *lastStart = std::chrono::steady_clock::now();
}

}  // namespace

void startClock(float t)
{
    viewState->setStartTime(t);
    viewState->captureStartDateTime();
    firstFrameDone = 1;
}

void updateFrame()
{
    const float t = static_cast<float>(glfwGetTime());
    if (firstFrameDone == 0)
        startClock(t);
    viewState->setCurrentTime(t);
    drawFrame();
}

void runFrameLoop()
{
    setupScene();
    chooseRenderPath(commandLine->singlePass);
    platform::PreviewAttachment* preview = saverApp->preview;
    bool running = true;
    const int32_t frameDelay = saverApp->commandLine->frameDelayMicroseconds;
    auto frameStart = std::chrono::steady_clock::now() - std::chrono::microseconds(frameDelay);
    do {
        waitForFrameDelay(frameDelay, &frameStart);
        // The host may have resized its preview area since the last frame.
        if (preview)
            preview->followHostSize();
        updateFrame();
        glfwSwapBuffers(saverApp->window);
        glfwPollEvents();
        // Kept for windows without a key callback: with ours, a key press has
        // already ended the process inside glfwPollEvents.
        running = running && glfwGetKey(saverApp->window, GLFW_KEY_ESCAPE) == GLFW_RELEASE;
        running = running && glfwWindowShouldClose(saverApp->window) != GLFW_TRUE;
        if (preview && !preview->hostEnabled())
            break;
    } while (running);
}
