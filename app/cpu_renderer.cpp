/*
 * Paints each frame on the processor into a buffer that the window's pixel presenter supplies,
 * then hands it to that presenter to show.
 */
#include "app/cpu_renderer.h"

#include "app/scene_setup.h"
#include "scene/view_state.h"

CpuRenderer* CpuRenderer::create(OutputWindow* window)
{
    std::unique_ptr<platform::PixelPresenter> presenter = window->pixelPresenter();
    if (!presenter)
        return nullptr;
    return new CpuRenderer(std::move(presenter));
}

void CpuRenderer::draw(int width, int height)
{
    uint32_t* pixels = presenter_->frame(width, height);
    // When no buffer is to be had for this size, the frame is skipped.
    if (!pixels)
        return;
    plasma_.paint(width, height, viewState->currentTime(), pixels, presenter_->rowBytes());
}

void CpuRenderer::present()
{
    presenter_->present();
}
