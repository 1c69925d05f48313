#include "app/frame_loop.h"

#include "app/command_line.h"
#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "platform/platform.h"
#include "scene/view_state.h"

#include <GLFW/glfw3.h>

namespace {

int firstFrameDone = 0;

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
    do {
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
