// The start-up's failures and the frame loop's end, in child processes: each
// failure shows its message box (on Linux a line on standard error,
// "[caption] text"), shuts GLFW down and exits with code 0; a close request
// ends the loop after the frame in which it was seen.  GLFW is the real one
// on the test's X server; the failures that a real server does not produce
// come from the few GLFW calls of support/glfw_failures, which also write
// each glfwTerminate to standard error.
#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/saver_app.h"
#include "support/gl_context.h"
#include "support/glfw_failures.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class StartupDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

void startFullScreen(const char* text = "/s")
{
    commandLine = new CommandLine(text);
    saverApp = new SaverApp(commandLine);
    std::fprintf(stderr, "the start went on\n");
}

}  // namespace

// No display: glfwInit fails for real.  Its message goes on; every GLFW call
// after it fails with "not initialized", the first being the primary
// monitor's, which ends the start.
TEST_F(StartupDeathTest, WithoutADisplayGlfwInitFailsAndTheStartEnds)
{
    EXPECT_EXIT(
        {
            ::unsetenv("DISPLAY");
            startFullScreen();
        },
        ::testing::ExitedWithCode(0),
        "^\\[Error\\] X11: The DISPLAY environment variable is missing\n"
        "\\[Debug\\] Failed to initialize GLFW\n"
        "\\[Error\\] The GLFW library is not initialized\n"
        "\\[Debug\\] No primary monitor to draw on\n"
        "glfwTerminate\n$");
}

struct FailureCase {
    const char* name;
    GlfwFailures failures;
    const char* message;
};

TEST_F(StartupDeathTest, EachFailureShowsItsMessageThenShutsGlfwDownAndExitsWithZero)
{
    QUENDRAL_SKIP_WITHOUT_DISPLAY();
    auto failing = [](void (*set)(GlfwFailures&)) {
        GlfwFailures failures;
        set(failures);
        return failures;
    };
    const FailureCase cases[] = {
        {"no primary monitor", failing([](GlfwFailures& f) { f.noPrimaryMonitor = true; }),
         "No primary monitor to draw on"},
        {"no video mode", failing([](GlfwFailures& f) { f.noVideoMode = true; }), "No primary monitor to draw on"},
        {"video mode 0 wide", failing([](GlfwFailures& f) { f.videoModeWidth = 0; }),
         "The drawing area has no size"},
        {"video mode 0 high", failing([](GlfwFailures& f) { f.videoModeHeight = 0; }),
         "The drawing area has no size"},
        {"video mode 0 x 0", failing([](GlfwFailures& f) { f.videoModeWidth = f.videoModeHeight = 0; }),
         "The drawing area has no size"},
        {"no window", failing([](GlfwFailures& f) { f.noWindow = true; }), "Failed to open window"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                setGlfwFailures(c.failures);
                startFullScreen();
            },
            ::testing::ExitedWithCode(0), std::string("^\\[Debug\\] ") + c.message + "\nglfwTerminate\n$");
    }
}

// The same start without a failure opens its window: the cases above fail
// for the reason they give.
TEST_F(StartupDeathTest, WithoutAFailureTheStartGoesOn)
{
    QUENDRAL_SKIP_WITHOUT_DISPLAY();
    EXPECT_EXIT(
        {
            startFullScreen();
            std::exit(saverApp->window ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^the start went on\n$");
}

// A close request, made before the loop starts, ends it after its first
// frame, once that frame has been presented; nothing is shut down.  The
// frames are counted as OpenGL presents them, so OpenGL draws them (here
// the processor would by itself: the tests' Mesa is llvmpipe).
TEST_F(StartupDeathTest, CloseRequestEndsTheFrameLoopAfterThatFrame)
{
    QUENDRAL_SKIP_WITHOUT_DISPLAY();
    EXPECT_EXIT(
        {
            setGlfwSwapBuffersLimit(50);
            startFullScreen("/s --renderer gl");
            glfwSetWindowShouldClose(saverApp->window, GLFW_TRUE);
            runFrameLoop();
            std::fprintf(stderr, "the loop returned after %d presented frames\n", glfwSwapBuffersCalls());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^the start went on\nthe loop returned after 1 presented frames\n$");
}
