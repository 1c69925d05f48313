/*
 * Opens a hidden 64 x 64 GLFW window with an OpenGL context for the tests that need real OpenGL,
 * and tells a missing display apart from a failing one. open() first closes any earlier window and
 * routes GLFW's errors to a callback, so that fail() can add the last error to its message;
 * RealGlTest::SetUp then turns the outcome into a pass, a skip or a failure.
 */
#include "support/gl_context.h"

#include "gl/gl_window.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

namespace {

// Only the latest GLFW error is kept, and open() clears it, so a message never carries an error
// from an earlier attempt.
std::string lastGlfwError;

void rememberGlfwError(int code, const char* description)
{
    lastGlfwError = std::to_string(code) + ": " + (description ? description : "");
}

}  // namespace

bool displayAvailable()
{
    const char* display = std::getenv("DISPLAY");
    // An unset DISPLAY and an empty one both count as no display.
    return display && *display;
}

GlContext::Outcome GlContext::open()
{
    close();
    lastGlfwError.clear();
    glfwSetErrorCallback(rememberGlfwError);
    // GLFW stays initialised until the process ends: ending it would unload
    // Mesa's driver, whose one-time allocations then read as leaks with no
    // name to suppress them by.  A second glfwInit() returns at once.
    if (!glfwInit())
        return fail("glfwInit failed");

    GlWindowRequest request;
    request.kind = GlWindowKind::Hidden;
    request.width = 64;
    request.height = 64;
    request.title = "QuendralTest";
    const GlWindow opened = openGlWindow(request);
    window_ = opened.window;
    if (!window_)
        return fail("glfwCreateWindow failed");
    loaderResult_ = opened.loaderResult;
    return Outcome::Ready;
}

void GlContext::close()
{
    if (window_) {
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(window_);
        window_ = nullptr;
    }
}

GlContext::Outcome GlContext::fail(const char* what)
{
    error_ = std::string(what) + " (GLFW error " + lastGlfwError + ")";
    close();
    // DISPLAY is read only after the failure: with DISPLAY set, such as ":99", a missing window is
    // a real failure; without it the test is skipped.
    return displayAvailable() ? Outcome::Failed : Outcome::NoDisplay;
}

void RealGlTest::SetUp()
{
    switch (context_.open()) {
    case GlContext::Outcome::Ready:
        break;
    case GlContext::Outcome::NoDisplay:
        // GTEST_SKIP and FAIL both return from SetUp, so no case falls through into the next.
        GTEST_SKIP() << "DISPLAY is unset: real OpenGL tests need an X server (xvfb-run -a); "
                     << context_.error();
    case GlContext::Outcome::Failed:
        FAIL() << "no OpenGL context although DISPLAY is set: " << context_.error();
    }
}
