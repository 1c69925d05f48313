#include "app/saver_app.h"

#include "app/failure.h"
#include "app/glfw_outputs.h"
#include "app/window_icon.h"
#include "gl/gl_api.h"
#include "gl/gl_window.h"
#include "platform/platform.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>

int32_t windowWidth = 0;
int32_t windowHeight = 0;
float windowAspect = 0.0f;

SaverApp* saverApp = nullptr;

namespace {

// The icon in GLFW's row order, made once from the built-in columns.
void setWindowIcon(GLFWwindow* window)
{
    static unsigned char rows[kWindowIconSize * kWindowIconSize * 4];
    iconColumnsToRows(kWindowIconColumns, rows);
    GLFWimage image;
    image.width = kWindowIconSize;
    image.height = kWindowIconSize;
    image.pixels = rows;
    glfwSetWindowIcon(window, 1, &image);
}

// Runs as soon as the window exists, before its context is made current.
void installCallbacksAndIcon(GLFWwindow* window)
{
    glfwSetWindowSizeCallback(window, onWindowSize);
    glfwSetKeyCallback(window, onKey);
    glfwSetMouseButtonCallback(window, onMouseButton);
    glfwSetCursorPosCallback(window, onCursorPos);
    glfwSetScrollCallback(window, onScroll);
    setWindowIcon(window);
}

// A screensaver host's window: the host ends the program, not its input.
void installHostCallbacks(GLFWwindow* window)
{
    glfwSetWindowSizeCallback(window, onWindowSize);
}

// The full-screen window also ends when it is minimised: GLFW minimises it
// when it loses the focus, and a saver nobody sees has no reason to run.
void installFullScreenCallbacksAndIcon(GLFWwindow* window)
{
    installCallbacksAndIcon(window);
    glfwSetWindowIconifyCallback(window, onWindowIconify);
    glfwSetWindowFocusCallback(window, onOutputFocus);
}

// A window on another monitor: the full-screen window's input, its own size.
void installMonitorWindowCallbacks(GLFWwindow* window)
{
    installFullScreenCallbacksAndIcon(window);
    glfwSetWindowSizeCallback(window, onOutputSize);
}

// The fixed state, and `swapInterval` retraces per swap.  Needs the
// window's context current.
void setFixedGlStateOf(int swapInterval)
{
    setFixedContextState();
    glfwSwapInterval(swapInterval);
}

// What the focus callbacks have seen: the saver's windows that have the
// focus now, and whether one lost it since focusLeftTheOutputs() last
// found the focus with one of them.
std::vector<GLFWwindow*> windowsWithFocus;
bool focusWasLost = false;
int checksWithoutFocus = 0;

}  // namespace

// ---------------------------------------------------------------------------
// Public helpers
// ---------------------------------------------------------------------------

int windowsVersion(uint32_t packedVersion)
{
    const int major = static_cast<int>(packedVersion & 0xFF);
    const int minor = static_cast<int>((packedVersion >> 8) & 0xFF);
    return major * 10 + minor;
}

int windowsVersion()
{
    return windowsVersion(platform::systemVersion());
}

void setWindowMetrics(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    windowWidth = width;
    windowHeight = height;
    windowAspect = static_cast<float>(width) / static_cast<float>(height);
}

void setFixedContextState()
{
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_MULTISAMPLE);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
}

void iconColumnsToRows(const unsigned char* columns, unsigned char* rows)
{
    for (int y = 0; y < kWindowIconSize; ++y) {
        for (int x = 0; x < kWindowIconSize; ++x) {
            const unsigned char* from = columns + (x * kWindowIconSize + y) * 4;
            unsigned char* to = rows + (y * kWindowIconSize + x) * 4;
            for (int c = 0; c < 4; ++c)
                to[c] = from[c];
        }
    }
}

// ---------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------

void onGlfwError(int /*code*/, const char* description)
{
    reportFailure(Failure::GlfwError, description);
}

void onWindowSize(GLFWwindow* /*window*/, int width, int height)
{
    setWindowMetrics(width, height);
}

void onKey(GLFWwindow* /*window*/, int /*key*/, int /*scancode*/, int /*action*/, int /*modifiers*/)
{
    std::exit(0);
}

void onMouseButton(GLFWwindow* /*window*/, int /*button*/, int /*action*/, int /*modifiers*/)
{
    std::exit(0);
}

void onWindowIconify(GLFWwindow* /*window*/, int iconified)
{
    if (iconified == GLFW_TRUE)
        std::exit(0);
}

void onCursorPos(GLFWwindow* /*window*/, double /*x*/, double /*y*/)
{
}

void onScroll(GLFWwindow* /*window*/, double /*xOffset*/, double /*yOffset*/)
{
}

void onOutputSize(GLFWwindow* window, int width, int height)
{
    Output* output = static_cast<Output*>(glfwGetWindowUserPointer(window));
    if (!output || width <= 0 || height <= 0)
        return;
    output->width = width;
    output->height = height;
}

void onOutputFocus(GLFWwindow* window, int focused)
{
    const auto found = std::find(windowsWithFocus.begin(), windowsWithFocus.end(), window);
    if (focused == GLFW_TRUE) {
        if (found == windowsWithFocus.end())
            windowsWithFocus.push_back(window);
    } else {
        if (found != windowsWithFocus.end())
            windowsWithFocus.erase(found);
        focusWasLost = true;
    }
}

void onMonitorChange(GLFWmonitor* /*monitor*/, int /*event*/)
{
    std::exit(0);
}

bool focusLeftTheOutputs()
{
    if (!focusWasLost)
        return false;
    if (!windowsWithFocus.empty()) {
        focusWasLost = false;
        checksWithoutFocus = 0;
        return false;
    }
    // The window that takes the focus over may hear of it an event poll
    // after the one that lost it: only a second look without it counts.
    return ++checksWithoutFocus >= 2;
}

// ---------------------------------------------------------------------------
// SaverApp
// ---------------------------------------------------------------------------

SaverApp::SaverApp(CommandLine* commandLine)
    : window(nullptr), commandLine(commandLine), preview(nullptr), drawsWithCpu(false)
{
    initLibrary();
    chooseWindowSize();
    openWindow();
    setFixedGlState();
    if (commandLine->mode != Preview)
        coverOtherMonitors();
}

void SaverApp::initLibrary()
{
    glfwSetErrorCallback(onGlfwError);
    if (!glfwInit())
        reportFailure(Failure::GlfwInit);
}

void SaverApp::chooseWindowSize()
{
    int width = 0;
    int height = 0;
    if (commandLine->mode == Preview) {
        if (!platform::nativeWindowClientSize(commandLine->windowHandle, &width, &height))
            reportFailure(Failure::NoPreviewWindow);
    } else if (windowsVersion() >= 60) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) {
            reportFailure(Failure::NoMonitor);  // does not return
            return;
        }
        width = mode->width;
        height = mode->height;
    } else {
        width = 800;
        height = 600;
    }
    setWindowMetrics(width, height);
    if (windowWidth <= 0 || windowHeight <= 0)
        reportFailure(Failure::NoDrawingArea);
}

bool cpuRendererFor(RendererChoice choice, GlOffer (*probe)())
{
    switch (choice) {
    case RendererChoice::Cpu:
        return true;
    case RendererChoice::Gl:
        return false;
    case RendererChoice::Automatic:
        break;
    }
    // Where there is no OpenGL the attempt fails, and that is no failure of
    // the saver's: its reasons are not shown.
    glfwSetErrorCallback(nullptr);
    const GlOffer offer = probe();
    glfwSetErrorCallback(onGlfwError);
    // The plasma's fragment shader needs OpenGL 3.0 (GLSL 1.30); the loader
    // says -1 below it.
    return !offer.context || offer.loaderResult < 0 || offer.softwareRasteriser;
}

void SaverApp::openWindow()
{
    drawsWithCpu = cpuRendererFor(commandLine->renderer, probeGlOffer);
    GlWindowRequest request;
    request.withContext = !drawsWithCpu;
    if (commandLine->mode == Preview) {
        request.kind = GlWindowKind::Preview;
        request.host = commandLine->windowHandle;
        request.onCreated = commandLine->hostControlled ? installHostCallbacks : installCallbacksAndIcon;
    } else {
        request.kind = GlWindowKind::FullScreen;
        request.width = windowWidth;
        request.height = windowHeight;
        request.title = "QuendralScreensaver";
        request.onCreated = installFullScreenCallbacksAndIcon;
        // With a window on each monitor the focus may move among them; the
        // frame loop then ends the saver only when it leaves them all.
        int monitorCount = 0;
        glfwGetMonitors(&monitorCount);
        request.iconifyOnFocusLoss = monitorCount <= 1;
        platform::rememberDisplaySleep();
    }
    // The loader's result is not looked at: a driver below OpenGL 3.0 still runs.
    const GlWindow opened = openGlWindow(request);
    if (!opened.window)
        reportFailure(Failure::NoWindow);
    window = opened.window;
    preview = opened.preview;

    Output* primary = new Output();
    primary->window = new GlfwOutputWindow(window);
    primary->width = windowWidth;
    primary->height = windowHeight;
    primary->primary = true;
    outputs.push_back(primary);
}

void SaverApp::setFixedGlState()
{
    if (!drawsWithCpu)
        setFixedGlStateOf(1);
    // A host's window keeps the host's pointer: a locker hides it itself,
    // a settings dialog shows it over its preview.
    if (!commandLine->hostControlled)
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
}

void SaverApp::coverOtherMonitors()
{
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    GLFWmonitor* primaryMonitor = glfwGetPrimaryMonitor();
    for (int i = 0; i < count; ++i) {
        if (monitors[i] != primaryMonitor)
            openMonitorWindow(monitors[i]);
    }
    if (!drawsWithCpu)
        glfwMakeContextCurrent(window);
    // Each window's focus callback came after the window: Windows gives a
    // new full-screen window the focus before GLFW returns it.  From here on
    // the callbacks follow the focus as it stands now.
    windowsWithFocus.clear();
    for (const Output* output : outputs) {
        GLFWwindow* shown = static_cast<GlfwOutputWindow*>(output->window)->window();
        if (glfwGetWindowAttrib(shown, GLFW_FOCUSED) == GLFW_TRUE)
            windowsWithFocus.push_back(shown);
    }
    focusWasLost = false;
    checksWithoutFocus = 0;
    // GLFW's full-screen windows keep the display awake: from here on the
    // display sleeps when the user's power settings say so.
    platform::allowDisplaySleep();
    glfwSetMonitorCallback(onMonitorChange);
}

void SaverApp::openMonitorWindow(GLFWmonitor* monitor)
{
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (!mode || mode->width <= 0 || mode->height <= 0)
        return;
    GlWindowRequest request;
    request.kind = GlWindowKind::FullScreen;
    request.monitor = monitor;
    request.width = mode->width;
    request.height = mode->height;
    request.title = "QuendralScreensaver";
    request.onCreated = installMonitorWindowCallbacks;
    request.iconifyOnFocusLoss = false;
    // The primary window keeps the focus where the system lets it (Windows
    // gives every new full-screen window the focus); the others share its
    // programs and buffers.
    request.takeFocus = false;
    request.withContext = !drawsWithCpu;
    request.share = drawsWithCpu ? nullptr : window;
    // A monitor without a window is left as it is, without a message: the
    // saver goes on on the others.
    glfwSetErrorCallback(nullptr);
    const GlWindow opened = openGlWindow(request);
    glfwSetErrorCallback(onGlfwError);
    if (!opened.window)
        return;
    // Only the primary window's swap waits for the retrace: swaps that each
    // waited would divide the rate among the monitors.
    if (!drawsWithCpu)
        setFixedGlStateOf(0);
    glfwSetInputMode(opened.window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);

    Output* output = new Output();
    output->window = new GlfwOutputWindow(opened.window);
    output->width = mode->width;
    output->height = mode->height;
    glfwSetWindowUserPointer(opened.window, output);
    outputs.push_back(output);
}
