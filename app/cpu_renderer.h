// The CPU renderer of one window: the plasma painted by the processor
// (CpuPlasma) and put into the window without OpenGL (PixelPresenter).  The
// window needs no context.  It draws where no usable OpenGL can be had, and
// where OpenGL itself draws on the processor, which costs more.
#pragma once

#include "app/output.h"
#include "platform/platform.h"
#include "render/cpu_plasma.h"

#include <memory>

class CpuRenderer : public Renderer {
public:
    // A renderer for `window`, a window without a context, or null when its
    // pixels cannot be put there (an X visual other than 24- or 32-bit
    // TrueColor).
    static CpuRenderer* create(OutputWindow* window);

    // Paints the frame of the view state's current time.
    void draw(int width, int height) override;
    // Puts it into the window.
    void present() override;

private:
    explicit CpuRenderer(std::unique_ptr<platform::PixelPresenter> presenter) : presenter_(std::move(presenter)) {}

    CpuPlasma plasma_;
    std::unique_ptr<platform::PixelPresenter> presenter_;
};
