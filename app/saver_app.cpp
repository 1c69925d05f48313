#include "app/saver_app.h"

#include "app/failure.h"
#include "app/window_icon.h"
#include "gl/gl_api.h"
#include "gl/gl_window.h"
#include "platform/platform.h"

#include <GLFW/glfw3.h>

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
}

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

// ---------------------------------------------------------------------------
// SaverApp
// ---------------------------------------------------------------------------

SaverApp::SaverApp(CommandLine* commandLine)
    : window(nullptr), commandLine(commandLine), preview(nullptr)
{
    initLibrary();
    chooseWindowSize();
    openWindow();
    setFixedGlState();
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

void SaverApp::openWindow()
{
    GlWindowRequest request;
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
    }
    // The loader's result is not looked at: a driver below OpenGL 3.0 still runs.
    const GlWindow opened = openGlWindow(request);
    if (!opened.window)
        reportFailure(Failure::NoWindow);
    window = opened.window;
    preview = opened.preview;
}

void SaverApp::setFixedGlState()
{
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_MULTISAMPLE);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glfwSwapInterval(1);
    // A host's window keeps the host's pointer: a locker hides it itself,
    // a settings dialog shows it over its preview.
    if (!commandLine->hostControlled)
        glfwSetInputMode(window, GLFW_CURSOR, GLFW_CURSOR_HIDDEN);
}
