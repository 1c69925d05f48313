// The Wayland back end (wayland.h) on libwayland-client: a wlr-layer-shell
// surface per output, drawn through EGL (wayland-egl) or through wl_shm
// buffers in memory shared with the compositor.
#include "platform/wayland.h"

#include "platform/linux_egl_lookup.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <poll.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Last, after every header it uses: the protocol names an argument
// "namespace", a word of C++.
#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

namespace platform {
namespace {

// Forward declaration, because each OutputInfo points back to its display: a wl_output "done"
// event carries only the OutputInfo as its data, and coverOutput must be reached from there.
class LinuxWaylandDisplay;

// Seconds on the monotonic clock, which a wall-clock change cannot move. dispatch measures its
// gathering window against it. For example, tv_sec 12 and tv_nsec 500000000 give 12.5.
double monotonicSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// An output as the compositor describes it.
struct OutputInfo {
    // Read by onOutputDone, the one way back from an output event to coverOutput.
    LinuxWaylandDisplay* display = nullptr;
    // Set to null once the global is removed; the struct then waits in goneOutputs_ with no proxy.
    wl_output* output = nullptr;
    // Compared with the name that onGlobalRemove receives, to find the output that went.
    uint32_t name = 0;  // the registry's name of the global
    // onOutputScale keeps it at 1 or more. width() and height() multiply the logical size by it.
    int scale = 1;
    // Only the current mode's refresh, in millihertz. It is 0 until such a mode event comes.
    // refreshRate rounds it, so 59940 gives 60.
    int refreshMillihertz = 0;
    // coverOutput sets it on the first "done", so that later ones never make a second surface for
    // the same output.
    bool described = false;  // its first "done" came
};

// A frame painted by the processor, in memory the compositor maps too.
struct ShmBuffer {
    // Destroyed together with the mapping in destroyBuffer.
    wl_buffer* buffer = nullptr;
    // The shared mapping: width*height pixels, with rows packed at a stride of width*4 bytes.
    uint32_t* pixels = nullptr;
    // The mapping's length, which munmap needs.
    size_t bytes = 0;
    int width = 0;
    int height = 0;
    // presentShm sets this and onBufferRelease clears it. shmFrame neither hands out nor destroys
    // a buffer while the flag is set.
    bool busy = false;  // the compositor holds it until its release
};

class LayerSurface;

// Frames of the CPU renderer for one surface.
class ShmPresenter final : public PixelPresenter {
public:
    // Holds only a reference, so the presenter must not outlive the LayerSurface that made it.
    explicit ShmPresenter(LayerSurface& surface) : surface_(surface) {}
    uint32_t* frame(int width, int height) override;
    size_t rowBytes() const override;
    void present() override;
    // The frame handed out is the wl_shm mapping itself, so what is painted is what the compositor
    // reads, with no copy in between.
    bool sharesMemory() const override { return true; }

private:
    LayerSurface& surface_;
};

// One layer-shell surface covering one output. coverOutput makes it, and configure events give its
// logical size. It draws either through an EGL window surface (makeContextCurrent, then
// swapBuffers) or through up to three wl_shm buffers (shmFrame, then presentShm). Both paths arm a
// frame callback in prepareCommit before committing, and frameDue stays false until that callback
// fires.
class LayerSurface final : public WaylandSurface {
public:
    LayerSurface(LinuxWaylandDisplay& display, OutputInfo& output);
    ~LayerSurface() override;
    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    // Buffer pixels: the logical size from configure times the output's scale. Both read 0 before
    // the first nonzero configure. A 1920x1080 configure on a scale-2 output gives 3840x2160.
    int width() const override { return configured_ ? logicalWidth_ * output_->scale : 0; }
    int height() const override { return configured_ ? logicalHeight_ * output_->scale : 0; }
    // Rounded to whole hertz. It is 0 once the surface is gone, and also while the output has
    // reported no current mode.
    int refreshRate() const override
    {
        return gone_ ? 0 : static_cast<int>(std::lround(output_->refreshMillihertz / 1000.0));
    }
    // Due only with a known size, no frame callback pending and the surface not gone. dispatch
    // waits on this.
    bool frameDue() const override { return configured_ && !gone_ && !frameCallback_ && width() > 0; }
    bool gone() const override { return gone_; }

    void makeContextCurrent() override;
    void swapBuffers() override;
    std::unique_ptr<PixelPresenter> pixelPresenter() override { return std::make_unique<ShmPresenter>(*this); }

    // The output went away: the surface goes with it.
    void outputGone() { gone_ = true; }
    // Compared by address, since onGlobalRemove holds the same OutputInfo object.
    bool showsOutput(const OutputInfo& output) const { return output_ == &output; }

    // ShmPresenter's work.
    uint32_t* shmFrame(int width, int height);
    // The bytes per row of the buffer that the last shmFrame handed out. It is 0 when that call
    // failed or the frame was already presented.
    size_t shmRowBytes() const { return painting_ ? static_cast<size_t>(painting_->width) * 4 : 0; }
    void presentShm();

private:
    // Static, because libwayland calls plain functions. The data pointer is the LayerSurface,
    // except in onBufferRelease, where it is the ShmBuffer.
    static void onConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                            uint32_t height);
    static void onClosed(void* data, zwlr_layer_surface_v1* layer);
    static void onFrameDone(void* data, wl_callback* callback, uint32_t time);
    static void onBufferRelease(void* data, wl_buffer* buffer);

    // Before a commit: the scale of the output, and a frame callback, so
    // that the next frame waits until the compositor wants one.
    void prepareCommit();
    ShmBuffer* newBuffer(int width, int height);
    void destroyBuffer(ShmBuffer* buffer);

    LinuxWaylandDisplay& display_;
    // A pointer, not a reference: after the output's removal it points at the struct in
    // goneOutputs_, which forgetGoneSurfaces frees only after deleting gone surfaces.
    OutputInfo* output_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    // Non-null from a commit until the compositor's "done". frameDue is false in between.
    wl_callback* frameCallback_ = nullptr;
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
    // The scale last sent with wl_surface_set_buffer_scale. It starts at 1, the protocol's
    // default, so a scale-1 output never sends it.
    int bufferScale_ = 1;
    // Set by the first configure whose width and height are both nonzero.
    bool configured_ = false;
    bool gone_ = false;

    // Made by the first makeContextCurrent, at the surface's size at that moment.
    wl_egl_window* eglWindow_ = nullptr;
    EGLSurface eglSurface_ = EGL_NO_SURFACE;
    // The size the EGL window was made or last resized to. makeContextCurrent compares it with
    // width() and height() on each call.
    int eglWidth_ = 0;
    int eglHeight_ = 0;

    // Owned here. shmFrame keeps the count at three or fewer.
    std::vector<ShmBuffer*> buffers_;
    // The buffer handed out by shmFrame and not yet presented. presentShm attaches it.
    ShmBuffer* painting_ = nullptr;
};

// Owns the connection, the bound globals, the outputs and their surfaces. The expected order is
// connect (which runs start), then optionally startGl, then a loop of dispatch, drawing, and
// forgetGoneSurfaces. Surfaces are stored as WaylandSurface but are always LayerSurface, which
// onGlobalRemove relies on when it casts.
class LinuxWaylandDisplay final : public WaylandDisplay {
public:
    // Takes ownership of the connection: the destructor disconnects it.
    LinuxWaylandDisplay(wl_display* display, WaylandLayer layer) : display_(display), layer_(layer) {}
    ~LinuxWaylandDisplay() override;
    LinuxWaylandDisplay(const LinuxWaylandDisplay&) = delete;
    LinuxWaylandDisplay& operator=(const LinuxWaylandDisplay&) = delete;

    // The globals, then the outputs' descriptions (which make the surfaces),
    // then the surfaces' first configure.  False, with `error`, when the
    // compositor lacks what a saver needs.
    bool start(std::string* error);

    bool startGl() override;
    void stopGl() override;
    const std::vector<WaylandSurface*>& surfaces() const override { return surfaces_; }
    void forgetGoneSurfaces() override;
    bool dispatch(double gatherSeconds) override;

    // These globals are null until start's first round trip binds them. LayerSurface uses them
    // when it is made and when it draws.
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
    WaylandLayer layer() const { return layer_; }
    EGLDisplay egl() const { return egl_; }
    EGLConfig eglConfig() const { return eglConfig_; }
    EGLContext eglContext() const { return eglContext_; }
    // wl_surface.damage_buffer comes with version 4 of wl_compositor. The version recorded is the
    // one actually bound.
    bool damagesBuffers() const { return compositorVersion_ >= 4; }

private:
    static void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                         uint32_t version);
    static void onGlobalRemove(void* data, wl_registry* registry, uint32_t name);
    static void onOutputDone(void* data, wl_output* output);
    static void onSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities);
    static void onPointerEnter(void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface,
                               wl_fixed_t x, wl_fixed_t y);
    static void onPointerButton(void* data, wl_pointer* pointer, uint32_t serial, uint32_t time,
                                uint32_t button, uint32_t state);
    static void onKey(void* data, wl_keyboard* keyboard, uint32_t serial, uint32_t time, uint32_t key,
                      uint32_t state);

    // Shared by every instance. Each callback finds its object through the listener's data
    // pointer.
    static const wl_registry_listener registryListener;
    static const wl_output_listener outputListener;
    static const wl_seat_listener seatListener;
    static const wl_pointer_listener pointerListener;
    static const wl_keyboard_listener keyboardListener;

    void addOutput(uint32_t name, uint32_t version);
    void coverOutput(OutputInfo& output);
    // Reads what came, waiting up to `timeoutMilliseconds` (-1: no limit)
    // for something to come.
    void readEvents(int timeoutMilliseconds);
    // A press ended the saver or the connection failed. Either way dispatch returns false.
    bool ended() const { return inputEnded_ || connectionLost_; }

    wl_display* display_;
    WaylandLayer layer_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    // The lower of the offered version and 4, the same value passed to the bind.
    uint32_t compositorVersion_ = 0;
    wl_shm* shm_ = nullptr;
    zwlr_layer_shell_v1* layerShell_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_pointer* pointer_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    std::vector<OutputInfo*> outputs_;
    // Removed outputs, kept until forgetGoneSurfaces so that a gone surface's output_ still points
    // at live memory.
    std::vector<OutputInfo*> goneOutputs_;
    // Owned. Deleted by forgetGoneSurfaces once gone, or by the destructor.
    std::vector<WaylandSurface*> surfaces_;
    bool inputEnded_ = false;
    bool connectionLost_ = false;

    EGLDisplay egl_ = EGL_NO_DISPLAY;
    EGLConfig eglConfig_ = nullptr;
    EGLContext eglContext_ = EGL_NO_CONTEXT;
};

// ---------------------------------------------------------------------------
// ShmPresenter
// ---------------------------------------------------------------------------

uint32_t* ShmPresenter::frame(int width, int height)
{
    // The three calls share the surface's painting_ and must come in order: frame, then rowBytes
    // while painting, then present.
    return surface_.shmFrame(width, height);
}

size_t ShmPresenter::rowBytes() const
{
    return surface_.shmRowBytes();
}

void ShmPresenter::present()
{
    surface_.presentShm();
}

// ---------------------------------------------------------------------------
// LayerSurface
// ---------------------------------------------------------------------------

LayerSurface::LayerSurface(LinuxWaylandDisplay& display, OutputInfo& output) : display_(display), output_(&output)
{
    // Static, so the table outlives every surface. The `this` passed with it picks the instance.
    static const zwlr_layer_surface_v1_listener layerListener = {onConfigure, onClosed};
    const bool overlay = display.layer() == WaylandLayer::Overlay;
    surface_ = wl_compositor_create_surface(display.compositor());
    // The overlay layer places the surface over every other surface; the background layer places
    // it beneath them, for a locker drawn above it.
    layer_ = zwlr_layer_shell_v1_get_layer_surface(
        display.layerShell(), surface_, output.output,
        overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "quendral-screensaver");
    zwlr_layer_surface_v1_add_listener(layer_, &layerListener, this);
    // The whole output, over (or under) every panel, whatever its size.
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT |
                                                 ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // A zone of -1 makes the surface ignore other surfaces' exclusive zones, so panels do not
    // shrink it.
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    // The overlay takes the keyboard so that a key press reaches onKey and ends the saver.
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, overlay ? 1 : 0);
    if (!overlay) {
        // A background takes no input: it all goes to the locker above it.
        wl_region* none = wl_compositor_create_region(display.compositor());
        wl_surface_set_input_region(surface_, none);
        wl_region_destroy(none);
    }
    // The first commit carries no buffer: the compositor answers with the
    // size to draw at.
    wl_surface_commit(surface_);
}

// Tears down in reverse order of dependence: the EGL surface before the wl_egl_window it draws
// into, the buffers, the callback, then the layer role before the wl_surface it is built on.
LayerSurface::~LayerSurface()
{
    if (eglSurface_ != EGL_NO_SURFACE) {
        if (eglGetCurrentSurface(EGL_DRAW) == eglSurface_)
            eglMakeCurrent(display_.egl(), EGL_NO_SURFACE, EGL_NO_SURFACE, display_.eglContext());
        eglDestroySurface(display_.egl(), eglSurface_);
    }
    if (eglWindow_)
        wl_egl_window_destroy(eglWindow_);
    for (ShmBuffer* buffer : buffers_)
        destroyBuffer(buffer);
    if (frameCallback_)
        wl_callback_destroy(frameCallback_);
    zwlr_layer_surface_v1_destroy(layer_);
    wl_surface_destroy(surface_);
}

// Each serial is acknowledged before any check. A zero width or height leaves the previous size
// and configured_ as they were.
void LayerSurface::onConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                               uint32_t height)
{
    LayerSurface* self = static_cast<LayerSurface*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    if (width == 0 || height == 0)
        return;
    self->logicalWidth_ = static_cast<int>(width);
    self->logicalHeight_ = static_cast<int>(height);
    self->configured_ = true;
}

// dispatch sees gone() and returns, so that the caller can forget the surface.
void LayerSurface::onClosed(void* data, zwlr_layer_surface_v1* /*layer*/)
{
    static_cast<LayerSurface*>(data)->gone_ = true;
}

// A frame callback fires once: the object is destroyed here. Clearing the pointer makes frameDue
// true again.
void LayerSurface::onFrameDone(void* data, wl_callback* callback, uint32_t /*time*/)
{
    LayerSurface* self = static_cast<LayerSurface*>(data);
    wl_callback_destroy(callback);
    self->frameCallback_ = nullptr;
}

// The data is the ShmBuffer, not the surface. Once released, the buffer can be reused, or
// destroyed if it has an old size.
void LayerSurface::onBufferRelease(void* data, wl_buffer* /*buffer*/)
{
    static_cast<ShmBuffer*>(data)->busy = false;
}

void LayerSurface::prepareCommit()
{
    static const wl_callback_listener frameListener = {onFrameDone};
    // Sent only on a change. width() and height() already include the scale, so the buffer size
    // and the scale sent agree on the same commit.
    if (bufferScale_ != output_->scale) {
        bufferScale_ = output_->scale;
        wl_surface_set_buffer_scale(surface_, bufferScale_);
    }
    // The compositor fires it when it wants the frame after the coming commit.
    frameCallback_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frameCallback_, &frameListener, this);
}

// Needs a successful startGl, because it uses the display's config and context. The first call
// makes the wl_egl_window and EGL surface at the current size. Later calls resize the window when
// the configured size changed, and rebind only when another surface is current.
void LayerSurface::makeContextCurrent()
{
    const EGLDisplay egl = display_.egl();
    if (eglSurface_ == EGL_NO_SURFACE) {
        eglWindow_ = wl_egl_window_create(surface_, width(), height());
        eglSurface_ = eglCreateWindowSurface(egl, display_.eglConfig(),
                                             reinterpret_cast<EGLNativeWindowType>(eglWindow_), nullptr);
        eglWidth_ = width();
        eglHeight_ = height();
        eglMakeCurrent(egl, eglSurface_, eglSurface_, display_.eglContext());
        // The compositor's frame callbacks pace the frames: a swap that
        // waited for them too would wait twice.
        eglSwapInterval(egl, 0);
        return;
    }
    if (eglWidth_ != width() || eglHeight_ != height()) {
        // The resize takes effect at the next swap. An offset of 0,0 keeps the top-left corner in
        // place.
        wl_egl_window_resize(eglWindow_, width(), height(), 0, 0);
        eglWidth_ = width();
        eglHeight_ = height();
    }
    // All surfaces share one context, so with several outputs the draw surface changes from one
    // surface to the next.
    if (eglGetCurrentSurface(EGL_DRAW) != eglSurface_)
        eglMakeCurrent(egl, eglSurface_, eglSurface_, display_.eglContext());
}

// Does nothing until makeContextCurrent has made an EGL surface. prepareCommit runs first because
// eglSwapBuffers commits the wl_surface, and the scale and frame callback must go with that
// commit.
void LayerSurface::swapBuffers()
{
    if (eglSurface_ == EGL_NO_SURFACE)
        return;
    prepareCommit();
    eglSwapBuffers(display_.egl(), eglSurface_);
}

// An anonymous memory file sized to width*height*4, mapped shared, and wrapped in a pool holding
// one buffer at offset 0. 1920x1080 gives a stride of 7680 and 8294400 bytes. Returns null if the
// file cannot be made, sized or mapped.
ShmBuffer* LayerSurface::newBuffer(int width, int height)
{
    static const wl_buffer_listener bufferListener = {onBufferRelease};
    const size_t stride = static_cast<size_t>(width) * 4;
    const size_t bytes = stride * static_cast<size_t>(height);
    const int fd = memfd_create("quendral-frame", MFD_CLOEXEC);
    if (fd < 0)
        return nullptr;
    void* pixels = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
        close(fd);
        return nullptr;
    }
    wl_shm_pool* pool = wl_shm_create_pool(display_.shm(), fd, static_cast<int32_t>(bytes));
    ShmBuffer* buffer = new ShmBuffer();
    buffer->buffer =
        wl_shm_pool_create_buffer(pool, 0, width, height, static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
    // The pool and the file descriptor can go once the buffer exists: the buffer keeps the memory
    // for the compositor, and the mapping outlives the close.
    wl_shm_pool_destroy(pool);
    close(fd);
    buffer->pixels = static_cast<uint32_t*>(pixels);
    buffer->bytes = bytes;
    buffer->width = width;
    buffer->height = height;
    // The data is the buffer itself, so onBufferRelease clears its busy flag.
    wl_buffer_add_listener(buffer->buffer, &bufferListener, buffer);
    return buffer;
}

void LayerSurface::destroyBuffer(ShmBuffer* buffer)
{
    wl_buffer_destroy(buffer->buffer);
    munmap(buffer->pixels, buffer->bytes);
    delete buffer;
}

// Clears painting_ first, so a failed call leaves nothing for presentShm. It then frees idle
// buffers of another size, reuses an idle buffer of this size, and otherwise makes a new one.
// Example: after a resize from 1920x1080 to 2560x1440, with old buffers A (busy) and B (idle), B
// is destroyed, A is kept, and a new buffer makes two of three.
uint32_t* LayerSurface::shmFrame(int width, int height)
{
    painting_ = nullptr;
    if (width <= 0 || height <= 0 || gone_)
        return nullptr;
    // Buffers of an old size go once the compositor has let them go.
    buffers_.erase(std::remove_if(buffers_.begin(), buffers_.end(),
                                  [&](ShmBuffer* buffer) {
                                      const bool old = buffer->width != width || buffer->height != height;
                                      if (!old || buffer->busy)
                                          return false;
                                      destroyBuffer(buffer);
                                      return true;
                                  }),
                   buffers_.end());
    for (ShmBuffer* buffer : buffers_) {
        if (!buffer->busy && buffer->width == width && buffer->height == height) {
            painting_ = buffer;
            return buffer->pixels;
        }
    }
    // Two buffers are enough while the compositor lets one go per frame; a
    // third where it holds both a while longer.
    if (buffers_.size() >= 3)
        return nullptr;
    painting_ = newBuffer(width, height);
    if (!painting_)
        return nullptr;
    buffers_.push_back(painting_);
    return painting_->pixels;
}

void LayerSurface::presentShm()
{
    // Does nothing unless shmFrame has just handed out a buffer.
    if (!painting_)
        return;
    prepareCommit();
    wl_surface_attach(surface_, painting_->buffer, 0, 0);
    // damage_buffer takes buffer pixels; plain damage takes logical coordinates. A 3840x2160
    // buffer at scale 2 damages 1920x1080 logical.
    if (display_.damagesBuffers())
        wl_surface_damage_buffer(surface_, 0, 0, painting_->width, painting_->height);
    else
        wl_surface_damage(surface_, 0, 0, logicalWidth_, logicalHeight_);
    wl_surface_commit(surface_);
    // Busy until the compositor releases it. painting_ is cleared, so a second present without a
    // new frame does nothing.
    painting_->busy = true;
    painting_ = nullptr;
}

// ---------------------------------------------------------------------------
// LinuxWaylandDisplay
// ---------------------------------------------------------------------------

void noGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, const char*, int32_t) {}
// Only the current mode sets the refresh; other modes listed by the output are ignored.
void onOutputMode(void* data, wl_output* /*output*/, uint32_t flags, int32_t /*width*/, int32_t /*height*/,
                  int32_t refresh)
{
    if (flags & WL_OUTPUT_MODE_CURRENT)
        static_cast<OutputInfo*>(data)->refreshMillihertz = refresh;
}
void onOutputScale(void* data, wl_output* /*output*/, int32_t factor)
{
    // A factor of 0 or less is taken as 1, so width() never comes out 0 or negative because of the
    // scale.
    static_cast<OutputInfo*>(data)->scale = factor > 0 ? factor : 1;
}
void noOutputText(void*, wl_output*, const char*) {}

// libwayland calls the slot of every event that arrives, so these events get functions that do
// nothing.
void noPointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void noPointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void noPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void noPointerFrame(void*, wl_pointer*) {}
void noPointerAxisSource(void*, wl_pointer*, uint32_t) {}
void noPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void noPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

void onKeymap(void*, wl_keyboard*, uint32_t /*format*/, int32_t fd, uint32_t /*size*/)
{
    // The receiver owns the keymap's descriptor, so closing it is the whole handling.
    close(fd);  // no key is told from another
}
void noKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void noKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}
void noModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void noRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
void noSeatName(void*, wl_seat*, const char*) {}

const wl_registry_listener LinuxWaylandDisplay::registryListener = {onGlobal, onGlobalRemove};
// The slots follow the protocol's event order: geometry, mode, done, scale, then name and
// description, both of which take a string.
const wl_output_listener LinuxWaylandDisplay::outputListener = {noGeometry,    onOutputMode, onOutputDone,
                                                                onOutputScale, noOutputText, noOutputText};
const wl_seat_listener LinuxWaylandDisplay::seatListener = {onSeatCapabilities, noSeatName};
// The keyboard's enter names the keys held at that moment: the one that
// started the saver may be among them, so only a new press ends it.
const wl_pointer_listener LinuxWaylandDisplay::pointerListener = {
    onPointerEnter, noPointerLeave,      noPointerMotion,  onPointerButton,       noPointerAxis,
    noPointerFrame, noPointerAxisSource, noPointerAxisStop, noPointerAxisDiscrete, nullptr};
const wl_keyboard_listener LinuxWaylandDisplay::keyboardListener = {onKeymap, noKeyboardEnter, noKeyboardLeave,
                                                                    onKey,    noModifiers,     noRepeatInfo};

// Surfaces go first, since their destructors call EGL through this display. EGL comes next, then
// the outputs still bound (gone ones lost their proxy in onGlobalRemove), then the other globals,
// and the disconnect last.
LinuxWaylandDisplay::~LinuxWaylandDisplay()
{
    for (WaylandSurface* surface : surfaces_)
        delete surface;
    stopGl();
    for (OutputInfo* output : outputs_) {
        wl_output_destroy(output->output);
        delete output;
    }
    for (OutputInfo* output : goneOutputs_)
        delete output;
    if (keyboard_)
        wl_keyboard_release(keyboard_);
    if (pointer_)
        wl_pointer_release(pointer_);
    if (seat_)
        wl_seat_destroy(seat_);
    if (layerShell_)
        zwlr_layer_shell_v1_destroy(layerShell_);
    if (shm_)
        wl_shm_destroy(shm_);
    if (compositor_)
        wl_compositor_destroy(compositor_);
    if (registry_)
        wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

// Binds each wanted global once, at the lower of the offered version and the highest version this
// code handles. Later offers of the same interface are ignored, except outputs, which are each
// bound.
void LinuxWaylandDisplay::onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
                                   uint32_t version)
{
    LinuxWaylandDisplay* self = static_cast<LinuxWaylandDisplay*>(data);
    const auto bind = [&](const wl_interface* kind, uint32_t highest) {
        return wl_registry_bind(registry, name, kind, std::min(version, highest));
    };
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !self->compositor_) {
        self->compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
        self->compositorVersion_ = std::min(version, 4u);
    } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !self->shm_) {
        self->shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
    } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !self->layerShell_) {
        self->layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        self->addOutput(name, version);
    } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_ &&
               self->layer_ == WaylandLayer::Overlay) {
        // Input ends the overlay; a background has none.
        self->seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 4));
        wl_seat_add_listener(self->seat_, &seatListener, self);
    }
}

// Only outputs are looked for; the removal of any other global changes nothing. It returns right
// after the match, because the erase invalidates the iterator.
void LinuxWaylandDisplay::onGlobalRemove(void* data, wl_registry* /*registry*/, uint32_t name)
{
    LinuxWaylandDisplay* self = static_cast<LinuxWaylandDisplay*>(data);
    for (auto it = self->outputs_.begin(); it != self->outputs_.end(); ++it) {
        OutputInfo* output = *it;
        if (output->name != name)
            continue;
        // Its surface is destroyed by forgetGoneSurfaces(), once nothing
        // draws into it; until then it must not point at the output.
        for (WaylandSurface* surface : self->surfaces_) {
            LayerSurface* layerSurface = static_cast<LayerSurface*>(surface);
            if (layerSurface->showsOutput(*output))
                layerSurface->outputGone();
        }
        // The proxy goes now. The struct stays for the surface that still reads its scale.
        wl_output_destroy(output->output);
        output->output = nullptr;
        self->outputs_.erase(it);
        // Kept: a gone surface still reads its scale until it is destroyed.
        self->goneOutputs_.push_back(output);
        return;
    }
}

// The listener's data is the OutputInfo, not the display; its back pointer leads to the display.
void LinuxWaylandDisplay::addOutput(uint32_t name, uint32_t version)
{
    OutputInfo* output = new OutputInfo();
    output->display = this;
    output->name = name;
    output->output = static_cast<wl_output*>(wl_registry_bind(registry_, name, &wl_output_interface,
                                                                 std::min(version, 3u)));
    wl_output_add_listener(output->output, &outputListener, output);
    outputs_.push_back(output);
    // Before version 2 an output sends no "done": it is described at once.
    if (version < 2)
        coverOutput(*output);
}

void LinuxWaylandDisplay::onOutputDone(void* data, wl_output* /*output*/)
{
    OutputInfo* output = static_cast<OutputInfo*>(data);
    output->display->coverOutput(*output);
}

// Gives each output one LayerSurface, made on its first description. Without the layer shell or
// compositor, described stays false.
void LinuxWaylandDisplay::coverOutput(OutputInfo& output)
{
    // Later "done"s tell of a new mode or scale: the compositor configures
    // the surface afresh where its size changed.
    if (output.described || !layerShell_ || !compositor_)
        return;
    output.described = true;
    surfaces_.push_back(new LayerSurface(*this, output));
}

// Called again whenever the capabilities change. Each device object is made or released to match,
// so a returning keyboard gets a fresh wl_keyboard.
void LinuxWaylandDisplay::onSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities)
{
    LinuxWaylandDisplay* self = static_cast<LinuxWaylandDisplay*>(data);
    // Devices come and go (a keyboard plugged in, a virtual one): a seat
    // that has one again gives a new object for it.
    const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
    if (pointer && !self->pointer_) {
        self->pointer_ = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(self->pointer_, &pointerListener, self);
    } else if (!pointer && self->pointer_) {
        wl_pointer_release(self->pointer_);
        self->pointer_ = nullptr;
    }
    const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
    if (keyboard && !self->keyboard_) {
        self->keyboard_ = wl_seat_get_keyboard(seat);
        wl_keyboard_add_listener(self->keyboard_, &keyboardListener, self);
    } else if (!keyboard && self->keyboard_) {
        wl_keyboard_release(self->keyboard_);
        self->keyboard_ = nullptr;
    }
}

// A null surface hides the cursor. The enter serial is what makes the compositor accept the
// request.
void LinuxWaylandDisplay::onPointerEnter(void* /*data*/, wl_pointer* pointer, uint32_t serial,
                                         wl_surface* /*surface*/, wl_fixed_t /*x*/, wl_fixed_t /*y*/)
{
    // No pointer over the saver.
    wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}

// Only a press ends the saver. A release of a button held when the saver started does nothing.
void LinuxWaylandDisplay::onPointerButton(void* data, wl_pointer* /*pointer*/, uint32_t /*serial*/,
                                          uint32_t /*time*/, uint32_t /*button*/, uint32_t state)
{
    if (state == WL_POINTER_BUTTON_STATE_PRESSED)
        static_cast<LinuxWaylandDisplay*>(data)->inputEnded_ = true;
}

// Only a press counts. Releases, and keys already held when the keyboard entered, do nothing.
void LinuxWaylandDisplay::onKey(void* data, wl_keyboard* /*keyboard*/, uint32_t /*serial*/, uint32_t /*time*/,
                                uint32_t /*key*/, uint32_t state)
{
    if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
        static_cast<LinuxWaylandDisplay*>(data)->inputEnded_ = true;
}

// Round one binds the globals, and the checks follow. The loop's first round brings the outputs'
// descriptions, whose "done" makes and commits each surface; the second brings their configure.
// When start returns true, surfaces have their sizes.
bool LinuxWaylandDisplay::start(std::string* error)
{
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &registryListener, this);
    // A negative result means a protocol error or a lost connection.
    if (wl_display_roundtrip(display_) < 0) {
        *error = "the Wayland compositor closed the connection";
        return false;
    }
    if (!layerShell_) {
        *error = "the Wayland compositor has no layer shell (zwlr_layer_shell_v1), so nothing can cover its "
                 "outputs; sway, Hyprland, river, labwc, Wayfire and KDE have one, GNOME has none";
        return false;
    }
    if (!compositor_ || !shm_) {
        *error = "the Wayland compositor offers no wl_compositor or no wl_shm";
        return false;
    }
    // The outputs' descriptions make the surfaces; the next round trip
    // brings their first configure.
    for (int round = 0; round < 2; ++round) {
        if (wl_display_roundtrip(display_) < 0) {
            *error = "the Wayland compositor closed the connection";
            return false;
        }
    }
    return true;
}

// Prefers eglGetPlatformDisplayEXT with the Wayland platform, and otherwise calls eglGetDisplay
// with the wl_display. It binds desktop OpenGL, not GLES. Every failure after a display was got
// goes through stopGl, leaving egl_ at EGL_NO_DISPLAY.
bool LinuxWaylandDisplay::startGl()
{
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    egl_ = getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, display_, nullptr)
                              : eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(display_));
    if (egl_ == EGL_NO_DISPLAY)
        return false;
    if (!eglInitialize(egl_, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API)) {
        stopGl();
        return false;
    }
    // An opaque surface: whatever alpha the picture ends with, nothing of
    // what lies below may show through.
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                             EGL_RED_SIZE,     8,              EGL_GREEN_SIZE,      8,
                             EGL_BLUE_SIZE,    8,              EGL_NONE};
    // At most 64 configs are looked at. The first one with zero alpha bits wins, in EGL's own
    // order.
    EGLConfig configs[64];
    EGLint count = 0;
    eglChooseConfig(egl_, wanted, configs, 64, &count);
    eglConfig_ = nullptr;
    for (EGLint i = 0; i < count && !eglConfig_; ++i) {
        // Starts at -1, so a failed query is never taken as zero alpha bits.
        EGLint alpha = -1;
        eglGetConfigAttrib(egl_, configs[i], EGL_ALPHA_SIZE, &alpha);
        if (alpha == 0)
            eglConfig_ = configs[i];
    }
    if (!eglConfig_) {
        stopGl();
        return false;
    }
    // As on the other back ends: a GPU reset loses the context instead of
    // hanging the program.
    const EGLint robust[] = {EGL_CONTEXT_OPENGL_RESET_NOTIFICATION_STRATEGY_EXT, EGL_LOSE_CONTEXT_ON_RESET_EXT,
                             EGL_NONE};
    const char* extensions = eglQueryString(egl_, EGL_EXTENSIONS);
    const bool knowsResets = extensions && std::strstr(extensions, "EGL_EXT_create_context_robustness");
    eglContext_ = eglCreateContext(egl_, eglConfig_, EGL_NO_CONTEXT, knowsResets ? robust : nullptr);
    // Tried again without the robustness attributes if the driver rejects them.
    if (eglContext_ == EGL_NO_CONTEXT && knowsResets)
        eglContext_ = eglCreateContext(egl_, eglConfig_, EGL_NO_CONTEXT, nullptr);
    // Made current with no surface, so GL can start before any surface has a size. If the driver
    // refuses, startGl fails.
    if (eglContext_ == EGL_NO_CONTEXT || !eglMakeCurrent(egl_, EGL_NO_SURFACE, EGL_NO_SURFACE, eglContext_)) {
        stopGl();
        return false;
    }
    // Paired with the false passed in stopGl.
    useEglProcAddress(true);
    return true;
}

// Returns at once when there is no display, so any number of calls is allowed. The destructor
// calls it after deleting the surfaces, whose EGL surfaces need the display still initialized.
void LinuxWaylandDisplay::stopGl()
{
    if (egl_ == EGL_NO_DISPLAY)
        return;
    eglMakeCurrent(egl_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (eglContext_ != EGL_NO_CONTEXT)
        eglDestroyContext(egl_, eglContext_);
    eglTerminate(egl_);
    eglReleaseThread();
    egl_ = EGL_NO_DISPLAY;
    eglContext_ = EGL_NO_CONTEXT;
    useEglProcAddress(false);
}

// Deletes gone surfaces first, then every gone output. This order holds up because onGlobalRemove
// marks every surface of a removed output as gone, so no remaining surface points into
// goneOutputs_.
void LinuxWaylandDisplay::forgetGoneSurfaces()
{
    surfaces_.erase(std::remove_if(surfaces_.begin(), surfaces_.end(),
                                   [](WaylandSurface* surface) {
                                       if (!surface->gone())
                                           return false;
                                       delete surface;
                                       return true;
                                   }),
                    surfaces_.end());
    // An output's description lives as long as a surface may read it.
    for (OutputInfo* output : goneOutputs_)
        delete output;
    goneOutputs_.clear();
}

// Follows libwayland's read sequence. prepare_read fails while events are queued, so those are
// dispatched first; then requests are flushed, the socket is polled, and the read is either
// completed or cancelled. EAGAIN on flush means the socket is full, not lost, and the poll goes
// ahead.
void LinuxWaylandDisplay::readEvents(int timeoutMilliseconds)
{
    while (wl_display_prepare_read(display_) != 0) {
        if (wl_display_dispatch_pending(display_) < 0) {
            connectionLost_ = true;
            return;
        }
    }
    if (wl_display_flush(display_) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display_);
        connectionLost_ = true;
        return;
    }
    pollfd connection {wl_display_get_fd(display_), POLLIN, 0};
    // -1 waits without limit. On a timeout or a poll error the read is cancelled and only queued
    // events are dispatched.
    const int ready = poll(&connection, 1, timeoutMilliseconds);
    if (ready > 0) {
        if (wl_display_read_events(display_) < 0) {
            connectionLost_ = true;
            return;
        }
    } else {
        wl_display_cancel_read(display_);
    }
    if (wl_display_dispatch_pending(display_) < 0)
        connectionLost_ = true;
}

// True when frames should be drawn: all surfaces are due, or some are and gatherSeconds have
// passed since the first became due; also at once when a surface is gone. Example: with
// gatherSeconds 0.004 and one of two surfaces due at 10.000, it waits up to 4 ms for the other and
// returns at 10.004 regardless. False only once ended().
bool LinuxWaylandDisplay::dispatch(double gatherSeconds)
{
    double firstDue = -1.0;
    while (!ended()) {
        bool anyDue = false;
        bool allDue = true;
        for (const WaylandSurface* surface : surfaces_) {
            // A surface whose output went is for the caller to forget now,
            // also when no other surface wants a frame.
            if (surface->gone())
                return true;
            anyDue = anyDue || surface->frameDue();
            allDue = allDue && surface->frameDue();
        }
        // With nothing due, it sleeps until an event comes, such as a frame "done" or a configure.
        int timeout = -1;
        if (anyDue) {
            const double now = monotonicSeconds();
            if (firstDue < 0)
                firstDue = now;
            const double left = gatherSeconds - (now - firstDue);
            if (allDue || left <= 0)
                return true;
            // Rounded up, so a remainder of 0.3 ms waits 1 ms instead of 0, which would return at
            // once and loop without sleeping.
            timeout = static_cast<int>(std::ceil(left * 1000.0));
        }
        readEvents(timeout);
    }
    return false;
}

}  // namespace

std::unique_ptr<WaylandDisplay> WaylandDisplay::connect(WaylandLayer layer, std::string* error)
{
    // WAYLAND_SOCKET (a connection handed over) comes before WAYLAND_DISPLAY.
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        // Names the socket the connection most likely tried, with errno from the failed connect.
        const char* name = std::getenv("WAYLAND_DISPLAY");
        *error = std::string("cannot connect to the Wayland compositor at \"") +
                 (name && *name ? name : "wayland-0") + "\": " + std::strerror(errno);
        return nullptr;
    }
    auto connected = std::make_unique<LinuxWaylandDisplay>(display, layer);
    // On failure the unique_ptr's destructor disconnects, and start has set the error.
    if (!connected->start(error))
        return nullptr;
    return connected;
}

}  // namespace platform
