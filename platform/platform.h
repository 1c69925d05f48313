// The whole platform stand-in layer.
//
// Everything the rest of the program needs from the operating system goes
// through the functions below: message boxes, the named instance marker,
// native window queries, the display's sleep, presenting pixels painted
// without OpenGL, the GL library lookup and the embedded resources.
// win32_*.cpp implement them with the real Win32 calls; linux_*.cpp are our
// own stand-in for Linux/X11.  Nothing outside platform/ (and the build
// files) looks at which platform it runs on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

struct GLFWwindow;

namespace platform {

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

enum class MessageIcon {
    Information,  // MB_ICONINFORMATION: the program's own diagnostics
    Exclamation   // MB_ICONEXCLAMATION: the About window's failures
};

// Shows a message box with no owner window and a single OK button and waits
// until it is dismissed.  The box comes up in the foreground.  On Linux
// there is nobody to click a dialog, so the caption and text go to standard
// error and the call returns at once.
void showMessageBox(const char* text, const char* caption, MessageIcon icon);

// True where showMessageBox puts a window on the screen (Windows), which a
// full-screen window could cover; false where it only writes (Linux).
bool messageBoxIsWindow();

// ---------------------------------------------------------------------------
// Single-instance marker
// ---------------------------------------------------------------------------

// Creates the named instance marker of the user and keeps it for the life of
// the process.  Returns true when this process is the only holder, false when
// another live process of the same user holds a marker of that name (on
// Windows: of the same session, where the named event lives; on Linux: of
// the same user id, which follows the name).  A failure to create the
// marker for any other reason counts as the only instance (returns true).
// The marker disappears when its holder ends, also when the holder is killed.
bool acquireInstanceMarker(const char* name);

// ---------------------------------------------------------------------------
// System and native windows
// ---------------------------------------------------------------------------

// The packed version number as Win32 GetVersion() gives it: the low byte of
// the low word is the major version, the high byte of the low word the minor.
// Linux answers as a Windows of the 6.x family, so the full-screen size is
// always the video mode's.
uint32_t systemVersion();

// A native window handle as it arrives on the command line.
using NativeWindow = intptr_t;

// Reads the client area size of a native window.  Returns false, leaving the
// outputs untouched, when the handle names no window.  On X11 GLFW must be
// initialised (its connection is the one asked).
bool nativeWindowClientSize(NativeWindow window, int* width, int* height);

// True while the native window exists and is enabled; false once it is
// disabled or destroyed (or when the handle names no window).  X has no
// disabled windows: there it is true until the window is destroyed.
bool nativeWindowEnabled(NativeWindow window);

// Calls `handler` when the connection to the display is lost (the X server
// went away); the handler must end the process, since nothing can be drawn
// any more.  Without one, the system's own handling applies (Xlib prints a
// message and exits with 1).  Windows has no such connection: the call does
// nothing there.
void setDisplayLostHandler(void (*handler)());

// The window that covers the whole screen: X11's root window of the default
// screen, Win32's desktop window.  0 when there is no display to ask.
NativeWindow screenRootWindow();

// The preview: a GLFW window with a GL context that draws over the whole
// client area of a native window we did not create (the host dialog's
// preview area, usually of another process; on X11 also the window that a
// screensaver host such as XScreenSaver or xsecurelock gives).  It
// remembers the host window and the drawing window it made there, so that
// the frame loop can ask it, each frame, to follow the host's size and
// whether the host still wants a preview.  The host's window itself is left
// as it is.
class PreviewAttachment {
public:
    // Attaches to `host` with the current window hints.  Returns null on
    // failure (no such window, no drawing window, no context), after
    // reporting it through GLFW's error callback where GLFW was involved.
    // The drawing window takes no keyboard or mouse input: that stays with
    // the host.  On X11 it is a child of the host's window with a GL-capable
    // visual of its own; from here on an X error about a window that has
    // gone no longer ends the process, and the loss of the X server ends it
    // quietly with exit code 0.  On Windows the calling thread first takes
    // the host window's DPI awareness, which the drawing window then has too
    // (where Windows knows per-window awareness, from Windows 10 on).
    static PreviewAttachment* attach(NativeWindow host);

    PreviewAttachment(const PreviewAttachment&) = delete;
    PreviewAttachment& operator=(const PreviewAttachment&) = delete;

    // The GLFW window that draws into the preview area.
    GLFWwindow* window() const { return window_; }

    // When the host has resized its preview area, the drawing window takes
    // the new client size, and GLFW's window size callback reports it before
    // the call returns.  Does nothing when the sizes agree or the host window
    // is gone.
    void followHostSize();

    // True while the host window exists and is enabled; false once the host
    // has disabled or destroyed it.
    bool hostEnabled() const;

    // True while the drawing window exists.  A host can destroy it and keep
    // its own window: X11 hosts clear a preview area with
    // XDestroySubwindows, and a host may destroy the child it finds there.
    bool drawingWindowExists() const;

private:
    PreviewAttachment(NativeWindow host, void* drawingWindow, GLFWwindow* window)
        : host_(host), drawingWindow_(drawingWindow), window_(window)
    {
    }

    NativeWindow host_;
    void* drawingWindow_;  // the native child window that the context draws into
    GLFWwindow* window_;
};

// ---------------------------------------------------------------------------
// Display sleep
// ---------------------------------------------------------------------------

// GLFW's full-screen windows keep the display awake: on Windows the thread
// asks for the display (ES_DISPLAY_REQUIRED) while such a window holds a
// monitor, and on X11 the server's own screen saver is switched off.  A
// screensaver must let the display sleep as the user set it.  Call
// rememberDisplaySleep() once GLFW is initialised and before the first
// full-screen window opens, and allowDisplaySleep() once they are all up:
// the thread then asks for nothing (Windows), and the X server's screen
// saver settings are those found before (X11).  DPMS is never touched.
void rememberDisplaySleep();
void allowDisplaySleep();

// ---------------------------------------------------------------------------
// Pixels painted without OpenGL
// ---------------------------------------------------------------------------

// The native window of a GLFW window (X11's Window, Win32's HWND).
NativeWindow nativeWindowOf(GLFWwindow* window);

// Puts frames that the CPU painted into a native window: 32-bit
// little-endian pixels 0x00RRGGBB (bytes blue, green, red, unused), rows from
// the top.  On X11 a frame goes through MIT-SHM shared memory where the
// server has the extension and runs on this machine (XShmPutImage), and
// through the connection elsewhere (XPutImage); on Windows through GDI
// (SetDIBitsToDevice).  The caller paints straight into the presenter's
// frame, so nothing is copied on our side.  On X11 GLFW must be initialised:
// its connection is the one used, and from the first frame on an X error
// about a window that has gone no longer ends the process.
class PixelPresenter {
public:
    // A presenter for `window`.  Null when the handle names no window, or
    // (X11) when the window's visual is not TrueColor of depth 24 or 32 with
    // red, green and blue in the masks 0xff0000, 0xff00 and 0xff.
    static std::unique_ptr<PixelPresenter> create(NativeWindow window);
    virtual ~PixelPresenter();
    PixelPresenter(const PixelPresenter&) = delete;
    PixelPresenter& operator=(const PixelPresenter&) = delete;

    // The pixels of a width × height frame, rows rowBytes() apart, for the
    // caller to paint.  They stay valid, and keep what was painted, until a
    // call with another size.  Null when a side is 0 or less.
    virtual uint32_t* frame(int width, int height);
    virtual size_t rowBytes() const;

    // Puts the frame last asked for at the window's top-left.  It returns
    // once the frame may be painted again.  Does nothing before the first
    // frame; a window that has gone is no failure.
    virtual void present();

    // True when frames go through shared memory (X11 with MIT-SHM).
    virtual bool sharesMemory() const;

    struct Native;  // the system's part, in the back end's file

protected:
    // For a presenter of another kind of window (a Wayland surface's) that
    // overrides all of the above; such a frame is valid until present().
    PixelPresenter();

private:
    explicit PixelPresenter(std::unique_ptr<Native> native);

    std::unique_ptr<Native> native_;
};

// ---------------------------------------------------------------------------
// GL library lookup
// ---------------------------------------------------------------------------

using GlProc = void (*)();

// Opens the platform's GL library (opengl32.dll, libGL.so.1).  Returns null
// when it cannot be opened.
void* openGlLibrary();

// The context-level lookup (wglGetProcAddress, glXGetProcAddressARB).  Null
// when the name is unknown to it.  Needs a current context.
GlProc contextProcAddress(const char* name);

// The library's exported symbol of that name, or null.  A null library gives
// null.
GlProc librarySymbol(void* library, const char* name);

// Releases the handle from openGlLibrary.  The library stays loaded while the
// context holds it, so addresses found through it stay valid.
void closeGlLibrary(void* library);

// ---------------------------------------------------------------------------
// Embedded resources
// ---------------------------------------------------------------------------

struct ResourceBytes {
    const unsigned char* data;  // read-only, valid for the life of the process
    size_t size;                // byte count; the bytes are not terminated
};

// Finds a resource of type "TEXTFILE" with an integer identifier in the
// executable itself.  A missing resource gives {nullptr, 0}.
ResourceBytes findTextResource(uint16_t id);

}  // namespace platform
