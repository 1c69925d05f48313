// The application object of the rendering modes: GLFW, the GL window, its
// input callbacks and the fixed GL state.
#pragma once

#include "app/command_line.h"
#include "app/output.h"
#include "gl/gl_window.h"
#include "platform/platform.h"

#include <cstdint>
#include <vector>

struct GLFWwindow;
struct GLFWmonitor;

// The drawing area's size, written at start and on every window size event,
// read by the render pass.  All start at 0.
extern int32_t windowWidth;
extern int32_t windowHeight;
extern float windowAspect;

class SaverApp {
public:
    // Initialises GLFW, chooses the window size, opens the full-screen window
    // on the primary monitor (or attaches to the preview window) with its
    // callbacks, icon and GL entry points, and sets the fixed GL state.  Where
    // no OpenGL context that can draw the plasma (OpenGL 3.0) can be had, or
    // where OpenGL draws on the processor, and with "--renderer cpu", the
    // windows are opened without a context for the CPU renderer instead,
    // without a message about the OpenGL that was not there.  In
    // the full-screen modes it then covers every other monitor with a window
    // of its own and lets the display sleep.  When no primary window can be
    // had it shows why and ends the process with exit code 0; it never
    // returns without one.  A window that cannot be had on another monitor
    // is left out, silently.
    explicit SaverApp(CommandLine* commandLine);

    // The primary window: full screen on the primary monitor, or the preview.
    GLFWwindow* window;
    CommandLine* commandLine;
    // The attachment to the host's preview area in Preview mode, else null.
    platform::PreviewAttachment* preview;
    // Where frames are drawn: the primary window first, then one window on
    // each other monitor in the full-screen modes.  Their windows are
    // GlfwOutputWindows.
    std::vector<Output*> outputs;
    // True when the processor paints the frames (the windows then have no
    // OpenGL context); false when OpenGL draws them.
    bool drawsWithCpu;

private:
    void initLibrary();
    void chooseWindowSize();
    void openWindow();
    void setFixedGlState();
    void coverOtherMonitors();
    void openMonitorWindow(GLFWmonitor* monitor);
};

// The one application object of the process, created by start-up.
extern SaverApp* saverApp;

// The Windows version as major × 10 + minor, from the packed version number
// (51 for 5.1, 60 for 6.0, 62 for 6.2).
int windowsVersion(uint32_t packedVersion);
int windowsVersion();

// Stores a new drawing-area size in the window metrics.  A size with a zero
// or negative side is ignored, so the shader never divides by zero: the last
// good size stays.
void setWindowMetrics(int width, int height);

// The state that every OpenGL context of the program starts with: no
// culling (only its mode is set), no smoothing.  Needs the context current.
void setFixedContextState();

// Copies the 64 × 64 column-by-column icon pixels into GLFW's row order:
// the pixel at row y, column x of `rows` is pixel x × 64 + y of `columns`.
// Both buffers hold 64 × 64 RGBA pixels.
void iconColumnsToRows(const unsigned char* columns, unsigned char* rows);

// The GLFW callbacks of the window.
void onGlfwError(int code, const char* description);
void onWindowSize(GLFWwindow* window, int width, int height);
void onKey(GLFWwindow* window, int key, int scancode, int action, int modifiers);
void onMouseButton(GLFWwindow* window, int button, int action, int modifiers);
// Full-screen modes only: a minimised window ends the process with exit
// code 0, as a key does; a restored one changes nothing.
void onWindowIconify(GLFWwindow* window, int iconified);
void onCursorPos(GLFWwindow* window, double x, double y);
void onScroll(GLFWwindow* window, double xOffset, double yOffset);

// The callbacks of the full-screen windows beyond the GLFW ones above.
// A window on another monitor keeps its own size: it is not the primary one
// that the window metrics describe.
void onOutputSize(GLFWwindow* window, int width, int height);
// Notes which of the saver's windows has the focus.
void onOutputFocus(GLFWwindow* window, int focused);
// A monitor connected or disconnected while the saver runs: the windows no
// longer match the monitors, so the process ends with exit code 0, as
// Windows' own savers do; the system starts the saver again later.
void onMonitorChange(GLFWmonitor* monitor, int event);

// Whether the CPU renderer draws, for the renderer asked for on the command
// line: where none was asked for, the CPU renderer unless `probe` finds an
// OpenGL context of 3.0 or later that does not rasterise on the processor.
// The probe runs only then, with GLFW's error callback silenced: where
// there is no OpenGL its errors are expected.
bool cpuRendererFor(RendererChoice choice, GlOffer (*probe)());

// True, once, when the focus has gone from the saver's windows to a window
// that is not theirs since the last call.  The focus moving from one of the
// saver's windows to another does not count.
bool focusLeftTheOutputs();
