/*
 * Reads pictures, window lists and per-client facts from the X server at $DISPLAY through one Xlib
 * connection that each X11Screen opens and holds. Screenshots pass through toPicture, which turns
 * an XImage into packed RGB and frees it. Window searches walk the tree with childrenOf, which
 * lists a window's children from the bottom of the stack up. The constructor installs ignoreXError
 * for the whole process, so an error about a window that vanished mid-query does not end the test.
 * The walks that expect such errors also set it around themselves and call XSync before restoring
 * the previous handler, so the errors of their requests arrive while it is in place.
 */
#include "support/x11_screen.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xlibint.h>  // the connection's resource mask
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/XResproto.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// Pixel values of a 24-bit TrueColor image as 8-bit red, green and blue.
ScreenPicture toPicture(XImage* image, int width, int height)
{
    // An empty picture, of width and height 0, stands for a failed XGetImage.
    ScreenPicture picture;
    if (!image)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &picture.rgb[(static_cast<size_t>(y) * width + x) * 3];
            // With the 24-bit TrueColor masks, red sits in bits 16 to 23, green in 8 to 15 and
            // blue in 0 to 7: pixel 0x336699 gives 0x33, 0x66, 0x99.
            out[0] = static_cast<unsigned char>((pixel & image->red_mask) >> 16);
            out[1] = static_cast<unsigned char>((pixel & image->green_mask) >> 8);
            out[2] = static_cast<unsigned char>(pixel & image->blue_mask);
        }
    }
    // The image is freed here, so callers hand it over and must not use it afterwards.
    XDestroyImage(image);
    return picture;
}

// X errors of a window that went away meanwhile are expected here.
int ignoreXError(Display* /*display*/, XErrorEvent* /*event*/)
{
    // Returning 0 lets Xlib carry on instead of taking its default action, which ends the process.
    return 0;
}

std::vector<Window> childrenOf(Display* display, Window window)
{
    std::vector<Window> result;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    // XQueryTree returns zero when the window is gone; the result is then empty, which the walks
    // treat as a leaf.
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        result.assign(children, children + count);
        // The list Xlib allocated must go back through XFree.
        if (children)
            XFree(children);
    }
    return result;
}

}  // namespace

X11Screen::X11Screen()
    : display_(XOpenDisplay(nullptr))
{
    // A server busy with the clients of the last test may refuse a new
    // connection for a moment: try again for a few seconds.
    for (int attempt = 0; !display_ && attempt < 50 && std::getenv("DISPLAY"); ++attempt) {
        // Up to 50 retries 100 ms apart, about five seconds, and none at all when DISPLAY is
        // unset.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        display_ = XOpenDisplay(nullptr);
    }
    // The handler applies to every connection in the process, not only this one.
    if (display_)
        XSetErrorHandler(ignoreXError);
}

X11Screen::~X11Screen()
{
    if (display_)
        XCloseDisplay(display_);
}

int X11Screen::width() const
{
    // 0 without a connection, which makes grab reject every rectangle.
    return display_ ? DisplayWidth(display_, DefaultScreen(display_)) : 0;
}

int X11Screen::height() const
{
    return display_ ? DisplayHeight(display_, DefaultScreen(display_)) : 0;
}

ScreenPicture X11Screen::grab(int x, int y, int width, int height) const
{
    // Only rectangles wholly on the screen are read: at 1280 wide, x 1200 with width 100 ends at
    // 1300 and yields an empty picture.
    if (!display_ || width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > this->width() ||
        y + height > this->height())
        return ScreenPicture();
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    return toPicture(image, width, height);
}

ScreenPicture X11Screen::grabWindow(X11Window window) const
{
    XWindowAttributes attributes;
    // The window's own size bounds the read, so all of it is captured from its origin.
    if (!display_ || !window || !XGetWindowAttributes(display_, window, &attributes))
        return ScreenPicture();
    XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    return toPicture(image, attributes.width, attributes.height);
}

X11Window X11Screen::findTopLevel(const std::string& title) const
{
    if (!display_)
        return 0;
    for (Window child : childrenOf(display_, DefaultRootWindow(display_))) {
        char* name = nullptr;
        XWindowAttributes attributes;
        // Windows without a WM_NAME are skipped; XFetchName returns zero for them.
        if (!XFetchName(display_, child, &name) || !name)
            continue;
        const bool named = title == name;
        XFree(name);
        // The first match in XQueryTree's bottom-to-top order wins, so of two mapped windows with
        // the same title the lower one is returned.
        if (named && XGetWindowAttributes(display_, child, &attributes) && attributes.map_state == IsViewable)
            return child;
    }
    return 0;
}

bool X11Screen::windowRect(X11Window window, int* x, int* y, int* width, int* height) const
{
    XWindowAttributes attributes;
    Window child = 0;
    // XTranslateCoordinates maps the window's origin (0, 0) into root coordinates, its place on
    // the screen; width and height are written only when both calls succeed.
    if (!display_ || !window || !XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, x, y, &child))
        return false;
    *width = attributes.width;
    *height = attributes.height;
    return true;
}

bool X11Screen::isAbove(X11Window upper, X11Window lower) const
{
    if (!display_)
        return false;
    // XQueryTree lists the children from the bottom of the stack up.
    const std::vector<Window> children = childrenOf(display_, DefaultRootWindow(display_));
    const auto upperAt = std::find(children.begin(), children.end(), upper);
    const auto lowerAt = std::find(children.begin(), children.end(), lower);
    // A later place in the list means higher in the stack; false when either is not a direct child
    // of the root.
    return upperAt != children.end() && lowerAt != children.end() && upperAt > lowerAt;
}

bool X11Screen::requestClose(X11Window window) const
{
    if (!display_ || !window)
        return false;
    const Atom protocols = XInternAtom(display_, "WM_PROTOCOLS", False);
    const Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    Atom* supported = nullptr;
    int count = 0;
    bool takesIt = false;
    // Only a window listing WM_DELETE_WINDOW in WM_PROTOCOLS gets the message; for any other,
    // false is returned and nothing is sent.
    if (XGetWMProtocols(display_, window, &supported, &count)) {
        takesIt = std::find(supported, supported + count, deleteWindow) != supported + count;
        XFree(supported);
    }
    if (!takesIt)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask XSendEvent delivers to the client that created the window, as a
    // window manager's close request reaches a program.
    const bool sent = XSendEvent(display_, window, False, NoEventMask, &event) != 0;
    // Flushed so the message is on its way before the caller starts waiting for the window to go.
    XFlush(display_);
    return sent;
}

X11Window X11Screen::waitForTopLevel(const std::string& title, std::chrono::milliseconds limit,
                                     const std::function<bool()>& giveUp) const
{
    const auto end = std::chrono::steady_clock::now() + limit;
    // A limit of 0 ends at once with 0, without a single search.
    while (std::chrono::steady_clock::now() < end) {
        // The search comes before giveUp, so a window shown just before its program ends is still
        // returned.
        if (const X11Window window = findTopLevel(title))
            return window;
        if (giveUp())
            return 0;
        // Polls every 50 ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
}

std::vector<X11Window> X11Screen::findOffscreenWindows(int width, int height) const
{
    std::vector<X11Window> found;
    if (!display_)
        return found;
    for (Window parent : childrenOf(display_, DefaultRootWindow(display_))) {
        XWindowAttributes parentAttributes;
        // Only mapped 1 x 1 direct children of the root are searched, and only one level below
        // them.
        if (!XGetWindowAttributes(display_, parent, &parentAttributes) || parentAttributes.width != 1 ||
            parentAttributes.height != 1 || parentAttributes.map_state != IsViewable)
            continue;
        for (Window child : childrenOf(display_, parent)) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display_, child, &attributes) && attributes.width == width &&
                attributes.height == height && attributes.map_state == IsViewable)
                found.push_back(child);
        }
    }
    return found;
}

std::vector<X11Window> X11Screen::windowsOfProcess(long pid) const
{
    std::vector<X11Window> found;
    if (!display_)
        return found;
    // Sends earlier requests and collects their errors before the handler is swapped.
    XSync(display_, False);
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    auto* previous = XSetErrorHandler(ignoreXError);
    // A depth-first walk of the whole tree with an explicit stack, the root included.
    std::vector<Window> pending {DefaultRootWindow(display_)};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Asks for one 32-bit unit of type CARDINAL; a property of another type gives no match.
        if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                               &data) == Success && data) {
            // Xlib hands format-32 data back as an array of long whatever the server's 32 bits,
            // hence the read through unsigned long.
            if (format == 32 && count == 1 && static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid)
                found.push_back(window);
            XFree(data);
        }
        // A window gone between requests has no children here, and the walk goes on.
        const std::vector<Window> children = childrenOf(display_, window);
        pending.insert(pending.end(), children.begin(), children.end());
    }
    // Waits for the errors of the walk to arrive while they are still ignored.
    XSync(display_, False);
    XSetErrorHandler(previous);
    return found;
}

X11Window X11Screen::showPlainWindow(int x, int y, int width, int height, unsigned long rgb) const
{
    if (!display_)
        return 0;
    // A 24-bit TrueColor visual: the pixel value is the colour.
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), x, y,
                                              static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, rgb);
    // The title lets findTopLevel("Plain window") find it like any program's window.
    XStoreName(display_, window, "Plain window");
    XMapRaised(display_, window);
    // XSync makes sure the server has made and mapped the window before the caller grabs or
    // compares the screen.
    XSync(display_, False);
    return window;
}

X11Window X11Screen::parentOf(X11Window window) const
{
    if (!display_)
        return 0;
    auto* previous = XSetErrorHandler(ignoreXError);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    const Status found = XQueryTree(display_, window, &root, &parent, &children, &count);
    if (children)
        XFree(children);
    XSync(display_, False);
    XSetErrorHandler(previous);
    // For the root window the parent is None, that is 0.
    return found ? parent : 0;
}

X11Window X11Screen::root() const
{
    return display_ ? DefaultRootWindow(display_) : 0;
}

std::vector<X11Window> X11Screen::mappedTopLevelsOfClient(X11Window window) const
{
    std::vector<X11Window> found;
    if (!display_)
        return found;
    // Every client gets the same mask from the server; ours tells its size.
    const unsigned long mask = display_->resource_mask;
    auto* previous = XSetErrorHandler(ignoreXError);
    for (Window child : childrenOf(display_, DefaultRootWindow(display_))) {
        XWindowAttributes attributes {};
        // The bits outside the mask are the client's base: with a mask of 0x1fffff, windows
        // 0x2400007 and 0x240001a share the base 0x2400000 and count as one client's. Any map
        // state but IsUnmapped counts.
        if ((child & ~mask) == (window & ~mask) && XGetWindowAttributes(display_, child, &attributes) &&
            attributes.map_state != IsUnmapped)
            found.push_back(child);
    }
    XSync(display_, False);
    XSetErrorHandler(previous);
    return found;
}

long X11Screen::visiblePointerPixels() const
{
    XFixesCursorImage* cursor = display_ ? XFixesGetCursorImage(display_) : nullptr;
    if (!cursor)
        return -1;
    long visible = 0;
    // Cursor pixels are ARGB with alpha in bits 24 to 31; any non-zero alpha counts as visible.
    for (int i = 0; i < cursor->width * cursor->height; ++i)
        visible += (cursor->pixels[i] >> 24) != 0;
    // The cursor image is one allocation, freed with XFree.
    XFree(cursor);
    return visible;
}

long X11Screen::clientResourceCount(X11Window window, const std::string& type) const
{
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    // -1 when the server lacks the X-Resource extension; the opcode found here addresses the
    // hand-built request.
    if (!display_ || !XQueryExtension(display_, XRES_NAME, &opcode, &firstEvent, &firstError))
        return -1;
    // Debian's X-Resource client library is not among the test's
    // dependencies: the one request it takes is made here.
    std::vector<xXResType> types;
    XErrorHandler previous = XSetErrorHandler(ignoreXError);  // a window of a client that has gone
    Display* dpy = display_;  // the name Xlib's request macros use
    // Xlib's request buffer may only be written under the display lock, held here until the reply
    // has been read.
    LockDisplay(dpy);
    xXResQueryClientResourcesReq* request = nullptr;
    GetReq(XResQueryClientResources, request);
    request->reqType = static_cast<CARD8>(opcode);
    request->XResReqType = X_XResQueryClientResources;
    request->xid = static_cast<CARD32>(window);
    xXResQueryClientResourcesReply reply {};
    // _XReply waits for the reply with no extra words beyond the fixed 32 bytes; it returns zero
    // on an X error, such as a window that no client owns any more.
    const bool answered = _XReply(dpy, reinterpret_cast<xReply*>(&reply), 0, xFalse);
    if (answered) {
        types.resize(reply.num_types);
        if (!types.empty())
            _XRead(dpy, reinterpret_cast<char*>(types.data()), static_cast<long>(types.size() * sz_xXResType));
    }
    UnlockDisplay(dpy);
    // SyncHandle runs Xlib's synchronous-mode hook, when one is set, after the request.
    SyncHandle();
    XSetErrorHandler(previous);
    if (!answered)
        return -1;
    // Each entry's atom costs one round trip to turn into its name, and the counts of matching
    // names are added: 0 when the client holds none of that type.
    long count = 0;
    for (const xXResType& held : types) {
        char* name = XGetAtomName(display_, held.resource_type);
        if (name && type == name)
            count += held.count;
        if (name)
            XFree(name);
    }
    return count;
}
