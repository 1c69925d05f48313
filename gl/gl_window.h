// The one way to a window with a current OpenGL context.
//
// Every window the program and its tools draw into is opened here: the
// screensaver's full-screen window, its drawing window in the host's preview
// area, the hidden window of still pictures and tests, and the benchmark's
// plain window.  Each gets the program's context hints, is made current and
// has the OpenGL entry points loaded; what draws into it afterwards cannot
// tell which kind it got.
#pragma once

#include "platform/platform.h"

#include <cstdint>

struct GLFWwindow;
struct GLFWmonitor;

enum class GlWindowKind {
    FullScreen,  // on a monitor (the primary one unless named), width × height (its video mode)
    Preview,     // over the client area of the host's preview window
    Hidden,      // invisible, width × height: still pictures and tests
    Plain        // visible and undecorated, width × height: the benchmark
};

struct GlWindowRequest {
    GlWindowKind kind = GlWindowKind::Hidden;
    int width = 0;                     // not used for Preview
    int height = 0;                    // not used for Preview
    const char* title = "";            // not used for Preview
    platform::NativeWindow host = 0;   // Preview only
    // FullScreen only: the monitor to cover; null for the primary one.  The
    // window keeps the monitor's current refresh rate, so that covering a
    // monitor never switches its video mode.
    GLFWmonitor* monitor = nullptr;
    // FullScreen only: whether GLFW minimises the window when it loses the
    // focus.  A caller with several full-screen windows, whose focus moves
    // among them, says false and decides itself.
    bool iconifyOnFocusLoss = true;
    // Whether the window takes the keyboard focus when it opens.
    bool takeFocus = true;
    // A window whose context shares its objects (programs, buffers,
    // textures) with the new one; null for none.
    GLFWwindow* share = nullptr;
    // False for a window without any context, drawn into by other means
    // (the CPU renderer): nothing is made current or loaded then.
    bool withContext = true;
    // Called once the window exists, before its context is made current:
    // where a caller installs its callbacks and icon.  May be null.
    void (*onCreated)(GLFWwindow* window) = nullptr;
};

struct GlWindow {
    GLFWwindow* window = nullptr;                     // null when no window could be had
    platform::PreviewAttachment* preview = nullptr;   // Preview only; never freed
    int32_t loaderResult = -1;                        // what GlLoader::init() returned
};

// Sets the window hints of the program's context: OpenGL 2.0 or later,
// robustness "lose context on reset", no multisampling, no stereo.  All other
// hints keep their current values.
void setContextHints();

// Opens the window that `request` describes with the program's context
// hints (all other hints back at GLFW's defaults), makes its context current
// and loads the OpenGL entry points.  GLFW must be initialised.  Returns a
// GlWindow without a window when none could be had; the reason has then
// gone to GLFW's error callback (no such preview window gives no GLFW
// error).
GlWindow openGlWindow(const GlWindowRequest& request);

// What OpenGL offers the program here.
struct GlOffer {
    bool context = false;             // a context with the program's hints could be had
    int32_t loaderResult = -1;        // what GlLoader::init() returned for it (-1 below OpenGL 3.0)
    bool softwareRasteriser = false;  // its renderer draws on the processor
};

// Opens a hidden 1 × 1 window with the program's context, looks at what it
// got and closes it again.  GLFW must be initialised.  The reasons of a
// failed attempt go to GLFW's error callback, as for any window.  Leaves no
// context current.
GlOffer probeGlOffer();

// True for the renderer names (GL_RENDERER) of drivers that rasterise on
// the processor: Mesa's llvmpipe, softpipe and swrast, Microsoft's GDI
// Generic.
bool isSoftwareRasteriser(const char* renderer);
