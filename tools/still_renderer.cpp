/*
 * Keeps one hidden GLFW window holding the program's scene as file-level state, and draws single
 * frames from it into memory. openStillRenderer must run first. It reuses the window when the size
 * and pass choice match; otherwise it destroys the window and opens a new one through
 * openSceneWindow. resizeStillRenderer changes the size in place, renderStill sets the frame time
 * and draws, and readStill copies the back buffer into top-down RGB rows.
 */
#include "tools/still_renderer.h"

#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "gl/gl_api.h"
#include "scene/view_state.h"

#include <GLFW/glfw3.h>

namespace {

GLFWwindow* stillWindow = nullptr;
// Remembered so a later open with another pass choice replaces the window rather than reusing it.
bool stillSinglePass = false;
std::string lastGlfwError;

void recordGlfwError(int /*code*/, const char* description)
{
    // GLFW may pass a null description, which is stored as empty text.
    lastGlfwError = description ? description : "";
}

}  // namespace

bool openStillRenderer(int width, int height, std::string& error, bool singlePass)
{
    if (stillWindow && width == windowWidth && height == windowHeight && singlePass == stillSinglePass)
        return true;
    if (stillWindow) {
        // Another size: a new window and context with a scene of its own.
        // The old scene objects are left behind, as the program leaves its.
        glfwDestroyWindow(stillWindow);
        stillWindow = nullptr;
    }
    // Set before glfwInit so that failures during initialisation are also captured in
    // lastGlfwError.
    glfwSetErrorCallback(recordGlfwError);
    if (!glfwInit()) {
        error = "cannot initialise GLFW: " + lastGlfwError;
        return false;
    }
    // The program's scene in a hidden window of the picture's size instead
    // of a full-screen one.
    stillWindow = openSceneWindow(GlWindowKind::Hidden, width, height, "quendral-still", 0, singlePass);
    stillSinglePass = singlePass;
    if (!stillWindow) {
        error = "cannot open a window: " + lastGlfwError;
        return false;
    }
    return true;
}

bool resizeStillRenderer(int width, int height)
{
    if (!stillWindow)
        return false;
    glfwSetWindowSize(stillWindow, width, height);
    int framebufferWidth = 0;
    int framebufferHeight = 0;
    // The framebuffer may not take the new size at once, so events are polled up to 100 times
    // until it matches.
    for (int poll = 0; poll < 100; ++poll) {
        glfwPollEvents();
        glfwGetFramebufferSize(stillWindow, &framebufferWidth, &framebufferHeight);
        if (framebufferWidth == width && framebufferHeight == height)
            break;
    }
    if (framebufferWidth != width || framebufferHeight != height)
        return false;
    setWindowMetrics(width, height);
    return true;
}

StillImage renderStill(float time)
{
    viewState->setCurrentTime(time);
    drawFrame();
    return readStill();
}

StillImage readStill()
{
    StillImage image;
    image.width = windowWidth;
    image.height = windowHeight;
    glFinish();

    std::vector<unsigned char> bottomUp(static_cast<size_t>(image.width) * image.height * 3);
    // An alignment of 1 packs rows without padding; a width of 5 gives 15-byte rows, not 16.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, image.width, image.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());

    const size_t rowBytes = static_cast<size_t>(image.width) * 3;
    image.rgb.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y) {
        // GL returns rows bottom first, so output row y takes source row height-1-y; with a height
        // of 4, row 0 takes row 3.
        const unsigned char* from = &bottomUp[static_cast<size_t>(image.height - 1 - y) * rowBytes];
        std::copy(from, from + rowBytes, &image.rgb[static_cast<size_t>(y) * rowBytes]);
    }
    return image;
}
