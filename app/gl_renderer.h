// The OpenGL renderer of one window: the two passes where the scene has
// them, else the single pass (see two_pass_render.h).  The programs and
// buffers are the process's, shared by every window's context; the
// framebuffers of the two passes are the window's own.
#pragma once

#include "app/output.h"
#include "app/two_pass_render.h"
#include "gl/gpu_reset_watch.h"

class GlRenderer : public Renderer {
public:
    // Draws into `window`, whose context shares the scene's objects.  Needs
    // a current context of the program's (the scene's).
    explicit GlRenderer(OutputWindow* window) : window_(window) {}
    // Gives the two passes' framebuffers back, in the window's context.
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Makes the window's context current (when it is not) and draws.
    void draw(int width, int height) override;
    // Swaps the window's buffers.
    void present() override;
    // Reads the current context's reset status: after a GPU reset every
    // frame would draw nothing, unseen.
    bool lost() const override;

private:
    OutputWindow* window_;
    TwoPassTargets targets_;
    GpuResetWatch resetWatch_;
};
