#include "app/wayland_saver.h"

#include "app/command_line.h"
#include "app/cpu_renderer.h"
#include "app/frame_loop.h"
#include "app/gl_renderer.h"
#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "gl/gl_window.h"
#include "scene/view_state.h"

#include <algorithm>
#include <list>
#include <memory>

namespace {

// A surface of the compositor's, as the renderers see it.
class WaylandOutputWindow : public OutputWindow {
public:
    explicit WaylandOutputWindow(platform::WaylandSurface* surface) : surface_(surface) {}

    void makeContextCurrent() override { surface_->makeContextCurrent(); }
    void swapBuffers() override { surface_->swapBuffers(); }
    std::unique_ptr<platform::PixelPresenter> pixelPresenter() override { return surface_->pixelPresenter(); }

private:
    platform::WaylandSurface* surface_;
};

// One output per surface of the display: new outputs get a renderer, gone
// ones lose theirs.  A frame draws the outputs whose surfaces the
// compositor wants a frame for; the compositor's frame callbacks pace them.
class WaylandOutputSet : public OutputSet {
public:
    WaylandOutputSet(platform::WaylandDisplay& display, bool drawsWithCpu)
        : display_(display), drawsWithCpu_(drawsWithCpu)
    {
    }

    std::vector<Output*> outputsToDraw() override
    {
        followSurfaces();
        std::vector<Output*> due;
        for (Entry& entry : entries_) {
            if (!entry.surface->frameDue())
                continue;
            entry.output.width = entry.surface->width();
            entry.output.height = entry.surface->height();
            due.push_back(&entry.output);
        }
        return due;
    }

    int refreshRate() override
    {
        int fastest = 0;
        for (const platform::WaylandSurface* surface : display_.surfaces())
            fastest = std::max(fastest, surface->refreshRate());
        return fastest >= kLowestRefreshRate ? fastest : kUnknownRefreshRate;
    }

    bool handleEvents() override
    {
        // The outputs whose frame comes within half a frame of the first one
        // draw that frame too.
        return display_.dispatch(0.5 / refreshRate());
    }

private:
    struct Entry {
        platform::WaylandSurface* surface;
        std::unique_ptr<WaylandOutputWindow> window;
        std::unique_ptr<Renderer> renderer;
        Output output;
    };

    void followSurfaces()
    {
        // The renderers of gone surfaces go first: they may still need
        // their surface to give back what they made.
        entries_.remove_if([](const Entry& entry) { return entry.surface->gone(); });
        const std::vector<platform::WaylandSurface*>& surfaces = display_.surfaces();
        if (std::any_of(surfaces.begin(), surfaces.end(),
                        [](const platform::WaylandSurface* surface) { return surface->gone(); }))
            display_.forgetGoneSurfaces();
        for (platform::WaylandSurface* surface : display_.surfaces()) {
            const bool known = std::any_of(entries_.begin(), entries_.end(),
                                           [&](const Entry& entry) { return entry.surface == surface; });
            if (known || surface->gone())
                continue;
            Entry entry;
            entry.surface = surface;
            entry.window = std::make_unique<WaylandOutputWindow>(surface);
            if (drawsWithCpu_)
                entry.renderer.reset(CpuRenderer::create(entry.window.get()));
            else
                entry.renderer = std::make_unique<GlRenderer>(entry.window.get());
            if (!entry.renderer)
                continue;
            entry.output.window = entry.window.get();
            entry.output.renderer = entry.renderer.get();
            entries_.push_back(std::move(entry));
        }
    }

    platform::WaylandDisplay& display_;
    bool drawsWithCpu_;
    // A list: the frame loop holds pointers to the entries' outputs.
    std::list<Entry> entries_;
};

// Whether the CPU renderer draws, after startGl() where OpenGL may draw:
// as asked, else where EGL gives no OpenGL 3.0 that draws on a GPU.
bool chooseCpu(platform::WaylandDisplay& display, RendererChoice choice, std::string* error)
{
    if (choice == RendererChoice::Cpu)
        return true;
    if (!display.startGl()) {
        if (choice == RendererChoice::Gl)
            *error = "OpenGL was asked for, and EGL has none on this Wayland compositor";
        return true;
    }
    const bool belowThree = GlLoader::init() < 0;
    const char* renderer = glGetString ? reinterpret_cast<const char*>(glGetString(GL_RENDERER)) : nullptr;
    if (choice == RendererChoice::Gl)
        return false;
    if (belowThree || !renderer || isSoftwareRasteriser(renderer)) {
        display.stopGl();
        return true;
    }
    return false;
}

}  // namespace

int runWaylandSaver(platform::WaylandLayer layer, std::string* error)
{
    std::unique_ptr<platform::WaylandDisplay> display = platform::WaylandDisplay::connect(layer, error);
    if (!display)
        return 1;
    const RendererChoice choice = commandLine->singlePass ? RendererChoice::Gl : commandLine->renderer;
    const bool drawsWithCpu = chooseCpu(*display, choice, error);
    if (!error->empty())
        return 1;
    if (drawsWithCpu) {
        viewState = new ViewState(0);
    } else {
        setFixedContextState();
        setupScene();
        chooseRenderPath(commandLine->singlePass);
    }
    // Kept to the end: the process ends next, and the compositor takes the
    // surfaces with the connection, whatever state it is in.
    WaylandOutputSet* outputs = new WaylandOutputSet(*display.release(), drawsWithCpu);
    runOutputs(*outputs, 0);
    return 0;
}
