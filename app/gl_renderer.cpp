#include "app/gl_renderer.h"

#include <GLFW/glfw3.h>

void GlRenderer::draw(int width, int height)
{
    // With one window its context is always the current one: no call then.
    if (glfwGetCurrentContext() != window_)
        glfwMakeContextCurrent(window_);
    drawFrame(targets_, width, height);
}

void GlRenderer::present()
{
    glfwSwapBuffers(window_);
}

bool GlRenderer::lost() const
{
    return resetWatch_.contextLost();
}
