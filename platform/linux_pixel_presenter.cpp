// X11 back end of PixelPresenter: frames painted by the CPU put into a
// window of GLFW's connection.
//
// Where the server has MIT-SHM, the frame lives in a shared memory segment
// that the server reads straight from (XShmPutImage): no copy through the
// connection.  A server on another machine, or one that cannot attach the
// segment for any other reason, answers the attach with an X error, which is
// caught here; frames then go through the connection (XPutImage, which
// Xlib splits into requests of the size the server takes).  The segment is
// marked for removal as soon as both sides have attached it, so that it
// goes with the last process that holds it, however this one ends.
#include "platform/platform.h"

#include "platform/linux_x11_display.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <vector>

namespace platform {

struct PixelPresenter::Native {
    Display* display = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    bool shmUsable = false;  // the server has MIT-SHM, and no attach has failed
    XImage* image = nullptr;
    XShmSegmentInfo segment {};
    bool shared = false;           // `image` lives in `segment`
    std::vector<uint32_t> pixels;  // `image`'s pixels when not shared
    int width = 0;
    int height = 0;
};

// ---------------------------------------------------------------------------
// Internal
// ---------------------------------------------------------------------------

namespace {

using Native = PixelPresenter::Native;

int trappedError = Success;

int trapError(Display* /*display*/, XErrorEvent* error)
{
    trappedError = error->error_code;
    return 0;
}

// Asks the server to attach the segment; false when it answers with an
// error (a server on another machine cannot see our segment).
bool serverAttaches(Display* display, XShmSegmentInfo* segment)
{
    XSync(display, False);
    trappedError = Success;
    XErrorHandler previous = XSetErrorHandler(trapError);
    const Bool sent = XShmAttach(display, segment);
    XSync(display, False);
    XSetErrorHandler(previous);
    return sent && trappedError == Success;
}

void releaseImage(Native& native)
{
    if (!native.image)
        return;
    if (native.shared) {
        XShmDetach(native.display, &native.segment);
        XSync(native.display, False);  // the server lets go before we do
        shmdt(native.segment.shmaddr);
    }
    native.image->data = nullptr;  // not Xlib's to free
    XDestroyImage(native.image);
    native.image = nullptr;
    native.shared = false;
    native.pixels.clear();
    native.pixels.shrink_to_fit();
}

// A frame in shared memory, or false (and nothing made) when the server
// does not attach it.
bool makeSharedImage(Native& native, int width, int height)
{
    XImage* image = XShmCreateImage(native.display, native.visual, static_cast<unsigned>(native.depth), ZPixmap,
                                    nullptr, &native.segment, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height));
    if (!image)
        return false;
    const size_t bytes = static_cast<size_t>(image->bytes_per_line) * static_cast<size_t>(height);
    native.segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (native.segment.shmid < 0) {
        XDestroyImage(image);
        return false;
    }
    void* address = shmat(native.segment.shmid, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(native.segment.shmid, IPC_RMID, nullptr);
        XDestroyImage(image);
        return false;
    }
    native.segment.shmaddr = static_cast<char*>(address);
    native.segment.readOnly = False;
    const bool attached = serverAttaches(native.display, &native.segment);
    // Both sides hold it now (or the server never will): it goes with the
    // last one to let go.
    shmctl(native.segment.shmid, IPC_RMID, nullptr);
    if (!attached) {
        shmdt(native.segment.shmaddr);
        XDestroyImage(image);
        return false;
    }
    image->data = native.segment.shmaddr;
    native.image = image;
    native.shared = true;
    return true;
}

// A frame in our own memory, sent through the connection.
bool makePlainImage(Native& native, int width, int height)
{
    XImage* image = XCreateImage(native.display, native.visual, static_cast<unsigned>(native.depth), ZPixmap, 0,
                                 nullptr, static_cast<unsigned>(width), static_cast<unsigned>(height), 32, 0);
    if (!image)
        return false;
    // Our pixels are little-endian words; Xlib swaps them for a server that
    // wants the other order.
    image->byte_order = LSBFirst;
    native.pixels.assign(static_cast<size_t>(image->bytes_per_line / 4) * static_cast<size_t>(height), 0);
    image->data = reinterpret_cast<char*>(native.pixels.data());
    native.image = image;
    return true;
}

bool isTrueColor888(const XWindowAttributes& attributes)
{
    const Visual* visual = attributes.visual;
    return visual && visual->c_class == TrueColor && (attributes.depth == 24 || attributes.depth == 32) &&
           visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 && visual->blue_mask == 0xff;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public
// ---------------------------------------------------------------------------

NativeWindow nativeWindowOf(GLFWwindow* window)
{
    return static_cast<NativeWindow>(glfwGetX11Window(window));
}

std::unique_ptr<PixelPresenter> PixelPresenter::create(NativeWindow window)
{
    Display* display = guardedDisplay();
    if (!display || window <= 0)
        return nullptr;
    XSync(display, False);
    trappedError = Success;
    XErrorHandler previous = XSetErrorHandler(trapError);
    XWindowAttributes attributes {};
    const Status found = XGetWindowAttributes(display, static_cast<Window>(window), &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!found || trappedError != Success || !isTrueColor888(attributes))
        return nullptr;

    std::unique_ptr<Native> native(new Native);
    native->display = display;
    native->window = static_cast<Window>(window);
    native->visual = attributes.visual;
    native->depth = attributes.depth;
    native->gc = XCreateGC(display, native->window, 0, nullptr);
    native->shmUsable = XShmQueryExtension(display) == True;
    return std::unique_ptr<PixelPresenter>(new PixelPresenter(std::move(native)));
}

PixelPresenter::PixelPresenter() = default;

PixelPresenter::PixelPresenter(std::unique_ptr<Native> native) : native_(std::move(native)) {}

PixelPresenter::~PixelPresenter()
{
    if (!native_)
        return;
    releaseImage(*native_);
    XFreeGC(native_->display, native_->gc);
    XFlush(native_->display);
}

uint32_t* PixelPresenter::frame(int width, int height)
{
    Native& native = *native_;
    if (width <= 0 || height <= 0)
        return nullptr;
    if (!native.image || width != native.width || height != native.height) {
        releaseImage(native);
        if (native.shmUsable && !makeSharedImage(native, width, height))
            native.shmUsable = false;  // the server cannot see our segments: never again
        if (!native.image && !makePlainImage(native, width, height))
            return nullptr;
        native.width = width;
        native.height = height;
    }
    return reinterpret_cast<uint32_t*>(native.image->data);
}

size_t PixelPresenter::rowBytes() const
{
    return native_->image ? static_cast<size_t>(native_->image->bytes_per_line) : 0;
}

void PixelPresenter::present()
{
    Native& native = *native_;
    if (!native.image)
        return;
    if (native.depth == 32) {
        // An alpha channel: opaque, whatever the painter left in the unused byte.
        for (int y = 0; y < native.height; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(native.image->data + static_cast<size_t>(y) * rowBytes());
            for (int x = 0; x < native.width; ++x)
                row[x] |= 0xff000000u;
        }
    }
    guardedDisplay();  // a window that has gone is no failure
    const unsigned width = static_cast<unsigned>(native.width);
    const unsigned height = static_cast<unsigned>(native.height);
    if (native.shared) {
        XShmPutImage(native.display, native.window, native.gc, native.image, 0, 0, 0, 0, width, height, False);
        XSync(native.display, False);  // the server has read the segment
    } else {
        XPutImage(native.display, native.window, native.gc, native.image, 0, 0, 0, 0, width, height);
        XFlush(native.display);
    }
}

bool PixelPresenter::sharesMemory() const
{
    return native_->shared;
}

}  // namespace platform
