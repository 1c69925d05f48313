// X11 preview attachment: the drawing window inside a window that a
// screensaver host gives us (XScreenSaver's saver window or its settings
// dialog's preview, xsecurelock's, MATE's or Xfce's saver window, or
// the root window).
//
// The host's window may have a visual without OpenGL (xsecurelock and
// xfce4-screensaver give windows of the default visual), and GLFW 3.3 draws
// only into windows it created.  The program therefore lets GLFW create an
// ordinary window with a GL-capable visual of its own, never shows it as a
// top-level window, and moves it into the host's window with Xlib, over its
// whole area.  The host's window itself is left as it is; it only gains a
// child, which goes with it when the host destroys it.
//
// Also here: the X error handlers of a program that draws into a window it
// does not own.  That window can vanish between two requests, and the X
// server can go away; neither is a failure of ours.
#include "platform/platform.h"

#include "platform/linux_x11_display.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

namespace platform {

// ---------------------------------------------------------------------------
// Internal
// ---------------------------------------------------------------------------

namespace {

// The code of the last X error that reached our handler, Success if none.
int lastXError = Success;

// Xlib's default handler prints the error and exits with code 1.  Here an
// error is only recorded: a host window that is destroyed while we draw
// into it is how a preview ends, and the requests in flight at that moment
// (our queries, the buffer swap into our child) fail with BadWindow or
// BadDrawable.
int recordXError(Display* /*display*/, XErrorEvent* error)
{
    lastXError = error->error_code;
    return 0;
}

// What the program does when the connection is gone (setDisplayLostHandler).
void (*displayLostHandler)() = nullptr;

// The connection is gone (the X server ended or the session was closed):
// there is no window left to draw into.  Xlib lets no IO error handler
// return, so the program's handler ends the process; should it return, Xlib
// ends it as it always does.
int endOnDisplayLoss(Display* /*display*/)
{
    if (displayLostHandler)
        displayLostHandler();
    return 0;
}

// The size of an X window.  False, leaving the outputs untouched, when the
// window does not exist (or GLFW has no connection).
bool windowSize(NativeWindow window, int* width, int* height)
{
    Display* display = guardedDisplay();
    if (!display || window <= 0)
        return false;
    XSync(display, False);  // errors of earlier requests are not this query's
    lastXError = Success;
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    const Status found = XGetGeometry(display, static_cast<Window>(window), &root, &x, &y, &w, &h, &border, &depth);
    if (!found || lastXError != Success)
        return false;
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
}

// Input events that the drawing window leaves to the host: X hands a button
// or motion event that a window does not select to its parent, so clicks on
// a settings dialog's preview stay with the dialog, and the keyboard is the
// host's (a locker's unlock dialog).  What remains is what GLFW needs to
// know the window's size and state.
const long kDrawingWindowEvents = StructureNotifyMask | ExposureMask | VisibilityChangeMask | PropertyChangeMask;

}  // namespace

// The connection GLFW made, with our error handler in place.  GLFW swaps in
// a handler of its own around some of its requests and puts back the one it
// found; the handler is set again before every query all the same, so that
// no way back to Xlib's default ends the program over a window that has
// gone.
Display* guardedDisplay()
{
    Display* display = glfwGetX11Display();
    if (display) {
        XSetErrorHandler(recordXError);
        XSetIOErrorHandler(endOnDisplayLoss);
    }
    return display;
}

// ---------------------------------------------------------------------------
// Public
// ---------------------------------------------------------------------------

void setDisplayLostHandler(void (*handler)())
{
    displayLostHandler = handler;
}

bool nativeWindowClientSize(NativeWindow window, int* width, int* height)
{
    return windowSize(window, width, height);
}

bool nativeWindowEnabled(NativeWindow window)
{
    // X has no disabled windows: a window is there until it is destroyed.
    int width = 0;
    int height = 0;
    return windowSize(window, &width, &height);
}

NativeWindow screenRootWindow()
{
    // Asked before GLFW has a connection: a short one of our own.  The root
    // window's id is the same in every connection to the server.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 0;
    const NativeWindow root = static_cast<NativeWindow>(DefaultRootWindow(display));
    XCloseDisplay(display);
    return root;
}

PreviewAttachment* PreviewAttachment::attach(NativeWindow host)
{
    int width = 0;
    int height = 0;
    if (!windowSize(host, &width, &height) || width <= 0 || height <= 0)
        return nullptr;

    // An ordinary GLFW window of the host's size, with the program's context
    // hints and never shown where it was made.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(width, height, "QuendralScreensaver", nullptr, nullptr);
    if (!window)
        return nullptr;

    Display* display = guardedDisplay();
    const Window drawingWindow = glfwGetX11Window(window);
    const Window hostWindow = static_cast<Window>(host);

    // Override-redirect, so that no window manager takes it over when the
    // host is the root window, and its input is the host's.
    XSetWindowAttributes attributes {};
    attributes.override_redirect = True;
    XChangeWindowAttributes(display, drawingWindow, CWOverrideRedirect, &attributes);
    XSelectInput(display, drawingWindow, kDrawingWindowEvents);
    XReparentWindow(display, drawingWindow, hostWindow, 0, 0);
    XMapRaised(display, drawingWindow);
    XSync(display, False);
    if (lastXError != Success) {  // the host went away meanwhile
        glfwDestroyWindow(window);
        return nullptr;
    }
    // The reparenting and mapping notices reach GLFW now, not in the middle
    // of the first frame.
    glfwPollEvents();
    return new PreviewAttachment(host, reinterpret_cast<void*>(drawingWindow), window);
}

void PreviewAttachment::followHostSize()
{
    int width = 0;
    int height = 0;
    if (!windowSize(host_, &width, &height) || width <= 0 || height <= 0)
        return;
    int drawnWidth = 0;
    int drawnHeight = 0;
    const NativeWindow drawingWindow = reinterpret_cast<NativeWindow>(drawingWindow_);
    if (!windowSize(drawingWindow, &drawnWidth, &drawnHeight))
        return;
    if (width == drawnWidth && height == drawnHeight)
        return;
    Display* display = guardedDisplay();
    XMoveResizeWindow(display, static_cast<Window>(drawingWindow), 0, 0, static_cast<unsigned int>(width),
                      static_cast<unsigned int>(height));
    // Once the server has done it, its ConfigureNotify is in the queue: the
    // poll hands it to GLFW, and GLFW's size callback reports the new size
    // before this frame is drawn.
    XSync(display, False);
    glfwPollEvents();
}

bool PreviewAttachment::hostEnabled() const
{
    return nativeWindowEnabled(host_);
}

bool PreviewAttachment::drawingWindowExists() const
{
    int width = 0;
    int height = 0;
    return windowSize(reinterpret_cast<NativeWindow>(drawingWindow_), &width, &height);
}

}  // namespace platform
