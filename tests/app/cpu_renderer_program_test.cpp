// The real program where OpenGL cannot draw the plasma: on X servers
// without GLX (one with MIT-SHM, one without), started here, it paints on
// the processor full screen and in the windows the Linux hosts give, with
// nothing on standard error.  And the choice of the renderer on the test
// command's X server (Mesa's llvmpipe): the processor by default, also on a
// context below OpenGL 3.0, and OpenGL's two passes when asked for.
#include "support/child_process.h"
#include "support/plasma_match.h"
#include "support/virtual_x_server.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;

// Where a test runs the program: one of the servers of this file, or the
// one the test command provides.
class ProgramOnServer : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (ChildProcess& process : started)
            stopChild(process);
        screen.reset();
        if (!ownDisplay.empty())
            ::setenv("DISPLAY", ownDisplay.c_str(), 1);
        ::unsetenv("XSCREENSAVER_WINDOW");
    }

    // Points DISPLAY, for this process and what it starts, at `display`.
    void useDisplay(const std::string& display)
    {
        if (const char* own = std::getenv("DISPLAY"))
            ownDisplay = own;
        ::setenv("DISPLAY", display.c_str(), 1);
        screen = std::make_unique<X11Screen>();
        ASSERT_TRUE(screen->isOpen()) << display;
    }

    ChildProcess& launch(const std::string& program, const std::vector<std::string>& args, bool pipes = false)
    {
        started.push_back(startChild(program, args, pipes));
        EXPECT_GT(started.back().pid, 0) << program;
        return started.back();
    }

    // The area of `window` on the screen shows one frame of the plasma
    // drawn at the window's size; a screenshot may catch a frame half
    // presented, so the program has 30 seconds to show one.
    ::testing::AssertionResult showsPlasma(X11Window window, const ChildProcess& saver)
    {
        const auto end = std::chrono::steady_clock::now() + 30s;
        long wrong = -1;
        long compared = 0;
        float t = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        while (std::chrono::steady_clock::now() < end && waitForChild(saver, 0ms) == -1) {
            if (screen->windowRect(window, &x, &y, &width, &height)) {
                const ScreenPicture shot = screen->grab(x, y, width, height);
                t = fitFrameTime(shot);
                wrong = countWrongPixels(shot, t, 3.0f / 255.0f, &compared);
                if (wrong == 0 && compared > static_cast<long>(width) * height / 3)
                    return ::testing::AssertionSuccess();
            }
            std::this_thread::sleep_for(200ms);
        }
        return ::testing::AssertionFailure() << wrong << " of " << compared << " pixels of the " << width << " x "
                                             << height << " window differ from the plasma at t = " << t
                                             << "; standard error: " << childErrorOutput(saver);
    }

    X11Window waitForFullScreenWindow(const ChildProcess& saver)
    {
        const X11Window window = screen->waitForTopLevel("QuendralScreensaver", 30s, [&] {
            return waitForChild(saver, 0ms) != -1;
        });
        EXPECT_NE(window, 0u) << "no window appeared: " << childErrorOutput(saver);
        return window;
    }

    // Starts the preview host (tests/hosts/preview_host.cpp) on this
    // test's server; its preview area's window id, or 0.
    X11Window startHost()
    {
        ChildProcess& host = launch(QUENDRAL_PREVIEW_HOST_PATH, {}, true);
        std::string line;
        if (!readChildLine(host, &line, 10s))
            return 0;
        return std::stoul(line);
    }

    std::unique_ptr<X11Screen> screen;
    std::deque<ChildProcess> started;  // stays put while tests hold references
    std::string ownDisplay;
};

// ---------------------------------------------------------------------------
// No GLX
// ---------------------------------------------------------------------------

enum class ServerKind { NoGlx, NoGlxNoShm };
enum class Place { FullScreen, WindowId, XScreenSaverWindow };

// One server of each kind for every test of this program.
VirtualXServer& serverOf(ServerKind kind)
{
    static VirtualXServer noGlx(kScreenWidth, kScreenHeight, {"-extension", "GLX"});
    static VirtualXServer noGlxNoShm(kScreenWidth, kScreenHeight, {"-extension", "GLX", "-extension", "MIT-SHM"});
    return kind == ServerKind::NoGlx ? noGlx : noGlxNoShm;
}

class WithoutGlx : public ProgramOnServer, public ::testing::WithParamInterface<std::tuple<ServerKind, Place>> {};

TEST_P(WithoutGlx, DrawsThePlasmaWithoutAMessage)
{
    const auto [kind, place] = GetParam();
    VirtualXServer& server = serverOf(kind);
    ASSERT_TRUE(server.isRunning()) << "Xvfb did not start: " << server.log();
    useDisplay(server.display());
    // The server is as the test wants it.
    ASSERT_FALSE(runCommand("xdpyinfo -queryExtensions | grep -q GLX")) << "the server has GLX";
    ASSERT_EQ(runCommand("xdpyinfo -queryExtensions | grep -q MIT-SHM"), kind == ServerKind::NoGlx);

    X11Window window = 0;
    const ChildProcess* saver = nullptr;
    if (place == Place::FullScreen) {
        saver = &launch(QUENDRAL_PROGRAM_PATH, {});
        window = waitForFullScreenWindow(*saver);
        ASSERT_NE(window, 0u);
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        ASSERT_TRUE(screen->windowRect(window, &x, &y, &width, &height));
        EXPECT_EQ(width, kScreenWidth);
        EXPECT_EQ(height, kScreenHeight);
    } else {
        window = startHost();
        ASSERT_NE(window, 0u);
        if (place == Place::WindowId) {
            saver = &launch(QUENDRAL_PROGRAM_PATH, {"-root", "-window-id", std::to_string(window)});
        } else {
            char hex[32];
            std::snprintf(hex, sizeof hex, "0x%lx", window);
            ::setenv("XSCREENSAVER_WINDOW", hex, 1);
            saver = &launch(QUENDRAL_PROGRAM_PATH, {});
            ::unsetenv("XSCREENSAVER_WINDOW");
        }
    }
    EXPECT_TRUE(showsPlasma(window, *saver));
    EXPECT_EQ(waitForChild(*saver, 0ms), -1) << "still running";

    if (place == Place::FullScreen) {
        // A key ends the full-screen saver.
        ASSERT_TRUE(runCommand("xdotool key a"));
        const int status = waitForChild(*saver, 5s);
        EXPECT_TRUE(exitedWithZero(status)) << "status " << status;
    } else {
        // The host ends its saver.
        ASSERT_EQ(::kill(saver->pid, SIGTERM), 0);
        EXPECT_TRUE(exitedWithZero(waitForChild(*saver, 5s)));
    }
    EXPECT_EQ(childErrorOutput(*saver), "") << "no message";
}

INSTANTIATE_TEST_SUITE_P(
    Servers, WithoutGlx,
    ::testing::Combine(::testing::Values(ServerKind::NoGlx, ServerKind::NoGlxNoShm),
                       ::testing::Values(Place::FullScreen, Place::WindowId, Place::XScreenSaverWindow)),
    [](const ::testing::TestParamInfo<std::tuple<ServerKind, Place>>& info) {
        const ServerKind kind = std::get<0>(info.param);
        const Place place = std::get<1>(info.param);
        return std::string(kind == ServerKind::NoGlx ? "NoGlx" : "NoGlxNoShm") +
               (place == Place::FullScreen ? "FullScreen" : place == Place::WindowId ? "WindowId" : "XScreenSaverWindow");
    });

// ---------------------------------------------------------------------------
// The choice on llvmpipe
// ---------------------------------------------------------------------------

// Mesa's context as an OpenGL 2.1 driver of the Intel GMA generation offers
// it.
const std::vector<std::string> kOpenGl21 {"MESA_GL_VERSION_OVERRIDE=2.1", "MESA_GLSL_VERSION_OVERRIDE=120"};

struct ChoiceCase {
    const char* name;
    std::vector<std::string> environment;
    std::vector<std::string> args;
    bool drawsWithOpenGl;
};

class OnTestServer : public ProgramOnServer {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display with GLX (the test command provides one)";
        useDisplay(std::getenv("DISPLAY"));
        ASSERT_TRUE(runCommand("xdpyinfo -queryExtensions | grep -q GLX")) << "the test's server has no GLX";
    }

    // Starts the program with `environment` added to ours.
    ChildProcess& launchWith(const std::vector<std::string>& environment, const std::vector<std::string>& args)
    {
        std::vector<std::string> command = environment;
        command.push_back(QUENDRAL_PROGRAM_PATH);
        command.insert(command.end(), args.begin(), args.end());
        return launch("env", command);
    }
};

class RendererChoice : public OnTestServer, public ::testing::WithParamInterface<ChoiceCase> {};

// Which renderer draws is seen from outside through the X server: an
// OpenGL context is a resource of the client that made it (GLX keeps one
// for a direct context too), and the window's picture is either's.
TEST_P(RendererChoice, DrawsThePlasmaWithTheChosenRenderer)
{
    const ChoiceCase& c = GetParam();
    const ChildProcess& saver = launchWith(c.environment, c.args);
    const X11Window window = waitForFullScreenWindow(saver);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(showsPlasma(window, saver));

    const long contexts = screen->clientResourceCount(window, "GLXContext");
    ASSERT_GE(contexts, 0) << "the X server does not count its clients' resources";
    if (c.drawsWithOpenGl) {
        EXPECT_GE(contexts, 1) << "the plasma is not drawn with OpenGL";
    } else {
        EXPECT_EQ(contexts, 0) << "the program holds an OpenGL context: the CPU renderer does not draw";
    }
    EXPECT_EQ(waitForChild(saver, 0ms), -1) << "still running";
    EXPECT_EQ(childErrorOutput(saver), "") << "no message";
}

INSTANTIATE_TEST_SUITE_P(
    Llvmpipe, RendererChoice,
    ::testing::Values(ChoiceCase {"DefaultIsTheCpuRenderer", {}, {}, false},
                      ChoiceCase {"OpenGlWhenAskedFor", {}, {"--renderer", "gl"}, true},
                      ChoiceCase {"CpuWhenAskedFor", {}, {"--renderer", "cpu"}, false},
                      ChoiceCase {"OpenGl21FallsBackToTheCpuRenderer", kOpenGl21, {}, false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

// Asked to draw with OpenGL on a 2.1 context, the program says why it cannot,
// as it always has.  Without Mesa's shader cache: a cache that holds the
// shader's text defers the compile error to the link, which is reported as
// a link error.
TEST_F(OnTestServer, OpenGlAskedForOnOpenGl21ReportsTheShaderThatDoesNotCompile)
{
    std::vector<std::string> environment = kOpenGl21;
    environment.push_back("MESA_SHADER_CACHE_DISABLE=true");
    const ChildProcess& saver = launchWith(environment, {"--renderer", "gl"});
    EXPECT_TRUE(exitedWithZero(waitForChild(saver, 20s)));
    const std::string output = childErrorOutput(saver);
    EXPECT_NE(output.find("[Debug] Fragment shader compilation error"), std::string::npos) << output;
}

}  // namespace
