/*
 * Draws each frame in the window's own context, keeping per-window pass targets, and presents with
 * a buffer swap.
 */
#include "app/gl_renderer.h"

GlRenderer::~GlRenderer()
{
    // Targets never made need no context switch to be released.
    if (!targetsMade(targets_))
        return;
    window_->makeContextCurrent();
    releaseTargets(targets_);
}

void GlRenderer::draw(int width, int height)
{
    window_->makeContextCurrent();
    drawFrame(targets_, width, height);
}

void GlRenderer::present()
{
    window_->swapBuffers();
}

bool GlRenderer::lost() const
{
    return resetWatch_.contextLost();
}
