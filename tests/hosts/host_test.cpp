// The program as X11 screensaver hosts start it, under a virtual X server:
// inside a settings dialog's preview area (--root --window-id), inside a
// locker's window of the default visual (XSCREENSAVER_WINDOW), ended by the
// host's signals, by the window's end and by the X server's end, and the
// host options that it refuses.
#include "bench/frame_counter.h"
#include "support/child_process.h"
#include "support/plasma_match.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>


#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class HostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test command provides one)";
        ASSERT_TRUE(screen.isOpen());
        ::unsetenv("XSCREENSAVER_WINDOW");
    }

    void TearDown() override
    {
        ::unsetenv("XSCREENSAVER_WINDOW");
        for (ChildProcess& process : started)
            stopChild(process);
    }

    ChildProcess& launch(const std::string& program, const std::vector<std::string>& args, bool pipes = false)
    {
        started.push_back(startChild(program, args, pipes));
        EXPECT_GT(started.back().pid, 0) << program;
        return started.back();
    }

    // Starts the preview host; its preview area's window id, or 0.
    X11Window startHost()
    {
        host = &launch(QUENDRAL_PREVIEW_HOST_PATH, {}, true);
        std::string line;
        if (!readChildLine(*host, &line, 10s))
            return 0;
        return std::stoul(line);
    }

    // Sends a command to the host; its answer, "" when none came.
    std::string askHost(const std::string& command)
    {
        std::string answer;
        if (!writeChildLine(*host, command) || !readChildLine(*host, &answer, 5s))
            return "";
        return answer;
    }

    // Sends a command to the host and waits for its "ok".
    bool tellHost(const std::string& command) { return askHost(command) == "ok"; }

    Rect rectOf(X11Window window)
    {
        Rect rect;
        EXPECT_TRUE(screen.windowRect(window, &rect.x, &rect.y, &rect.width, &rect.height));
        return rect;
    }

    // Waits until the window's area on the screen shows a frame of the
    // plasma drawn at the window's size.  The count of differing pixels of
    // the last look: 0 once it does.
    long waitForPlasma(X11Window window, const ChildProcess& saver)
    {
        const auto end = std::chrono::steady_clock::now() + 30s;
        long wrong = -1;
        long compared = 0;
        float t = 0;
        while (std::chrono::steady_clock::now() < end && waitForChild(saver, 0ms) == -1) {
            const Rect rect = rectOf(window);
            const ScreenPicture shot = screen.grab(rect.x, rect.y, rect.width, rect.height);
            t = fitFrameTime(shot);
            wrong = countWrongPixels(shot, t, 3.0f / 255.0f, &compared);
            if (wrong == 0 && compared > static_cast<long>(rect.width) * rect.height / 3)
                return 0;
            std::this_thread::sleep_for(200ms);
        }
        ADD_FAILURE() << wrong << " of " << compared << " pixels differ from the plasma at t = " << t << "; "
                      << childErrorOutput(saver);
        return wrong;
    }

    // Our windows are inside `container`: none of them is a top-level window.
    void expectWindowsInside(const ChildProcess& saver, X11Window container)
    {
        const std::vector<X11Window> windows = screen.windowsOfProcess(saver.pid);
        EXPECT_EQ(windows.size(), 1u) << "the program's windows";
        for (X11Window window : windows) {
            EXPECT_EQ(screen.parentOf(window), container) << "window " << window << " is not the host's child";
            if (container != screen.root()) {
                EXPECT_TRUE(screen.mappedTopLevelsOfClient(window).empty()) << "a top-level window is mapped";
            }
        }
    }

    X11Screen screen;
    std::deque<ChildProcess> started;  // stays put while tests hold references
    ChildProcess* host = nullptr;
};

// ---------------------------------------------------------------------------
// A settings dialog's preview
// ---------------------------------------------------------------------------

TEST_F(HostTest, PreviewDrawsOnlyInsideTheGivenWindowFollowsItsSizeAndEndsWithIt)
{
    const X11Window preview = startHost();
    ASSERT_NE(preview, 0u);
    const ScreenPicture before = screen.grabAll();
    const Rect area = rectOf(preview);
    EXPECT_EQ(area.width, 400);
    EXPECT_EQ(area.height, 300);

    // The dialog's preview passes both; the window id wins over the root.
    const ChildProcess& saver = launch(QUENDRAL_PROGRAM_PATH, {"--root", "--window-id", std::to_string(preview)});
    ASSERT_EQ(waitForPlasma(preview, saver), 0);
    expectWindowsInside(saver, preview);

    const ScreenPicture after = screen.grabAll();
    ASSERT_EQ(after.width, before.width);
    long changedOutside = 0;
    for (int y = 0; y < after.height; ++y) {
        for (int x = 0; x < after.width; ++x) {
            const bool inside = x >= area.x && x < area.x + area.width && y >= area.y && y < area.y + area.height;
            if (!inside && std::memcmp(after.at(x, y), before.at(x, y), 3) != 0)
                ++changedOutside;
        }
    }
    EXPECT_EQ(changedOutside, 0) << "pixels outside the preview area changed";

    // A smaller preview area: the plasma fits the new size.
    ASSERT_TRUE(tellHost("resize 300 200"));
    const Rect resized = rectOf(preview);
    EXPECT_EQ(resized.width, 300);
    EXPECT_EQ(waitForPlasma(preview, saver), 0) << "after the resize";

    // The host destroys the area: the program ends with 0, the host lives on.
    ASSERT_TRUE(tellHost("destroy"));
    EXPECT_TRUE(exitedWithZero(waitForChild(saver, 5s))) << childErrorOutput(saver);
    EXPECT_EQ(childErrorOutput(saver), "") << "no X error messages";
    EXPECT_TRUE(tellHost("ping")) << "the host survives";
    EXPECT_EQ(waitForChild(*host, 0ms), -1);
}

// The host keeps its preview area but destroys what is inside, our drawing
// window: the program, with nothing left to draw into, ends with 0.
TEST_F(HostTest, EndsWithZeroWhenTheHostDestroysOnlyTheDrawingWindow)
{
    const X11Window preview = startHost();
    ASSERT_NE(preview, 0u);
    const ChildProcess& saver = launch(QUENDRAL_PROGRAM_PATH, {"--root", "--window-id", std::to_string(preview)});
    ASSERT_EQ(waitForPlasma(preview, saver), 0);

    ASSERT_TRUE(tellHost("clear"));
    EXPECT_TRUE(exitedWithZero(waitForChild(saver, 5s))) << childErrorOutput(saver);
    EXPECT_EQ(childErrorOutput(saver), "") << "no X error messages";
    EXPECT_TRUE(tellHost("resize 300 200")) << "the host and its preview area live on";
}

TEST_F(HostTest, PointerAndClicksOverThePreviewStayWithTheHost)
{
    const X11Window preview = startHost();
    ASSERT_NE(preview, 0u);
    const ChildProcess& saver = launch(QUENDRAL_PROGRAM_PATH, {"-window-id", std::to_string(preview)});
    ASSERT_EQ(waitForPlasma(preview, saver), 0);
    const Rect area = rectOf(preview);
    ASSERT_TRUE(runCommand("xdotool mousemove " + std::to_string(area.x + 50) + " " + std::to_string(area.y + 50)));
    std::this_thread::sleep_for(200ms);

    // The dialog's pointer is not hidden over its preview.
    EXPECT_GT(screen.visiblePointerPixels(), 0) << "the pointer is hidden over the preview";

    ASSERT_TRUE(runCommand("xdotool click 1 click 3 key a"));
    EXPECT_EQ(waitForChild(saver, 1500ms), -1) << "a click or key must not end the program";
    EXPECT_EQ(askHost("clicks"), "clicks 2") << "the clicks reach the host's preview area";
}

TEST_F(HostTest, RunsBesideOtherCopiesWithoutAnInstanceMarker)
{
    // XScreenSaver runs one saver per monitor, and its settings dialog's
    // preview beside them.
    const X11Window first = startHost();
    const X11Window second = startHost();
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    const ChildProcess& one = launch(QUENDRAL_PROGRAM_PATH, {"-root", "-window-id", std::to_string(first)});
    const ChildProcess& two = launch(QUENDRAL_PROGRAM_PATH, {"-root", "-window-id", std::to_string(second)});
    EXPECT_EQ(waitForPlasma(first, one), 0);
    EXPECT_EQ(waitForPlasma(second, two), 0);

    // Nor do they hold the marker that keeps a second default run away.
    const ChildProcess& fullScreen = launch(QUENDRAL_PROGRAM_PATH, {});
    EXPECT_NE(screen.waitForTopLevel("QuendralScreensaver", 30s, [&] { return waitForChild(fullScreen, 0ms) != -1; }),
              0u)
        << "the default run did not start: " << childErrorOutput(fullScreen);
}

TEST_F(HostTest, WindowThatIsNotThereSaysSoAndEndsWithZero)
{
    const ChildProcess& saver = launch(QUENDRAL_PROGRAM_PATH, {"--root", "--window-id", "0x1fffffff"});
    EXPECT_TRUE(exitedWithZero(waitForChild(saver, 10s)));
    EXPECT_NE(childErrorOutput(saver).find("No preview window"), std::string::npos) << childErrorOutput(saver);
    EXPECT_TRUE(screen.windowsOfProcess(saver.pid).empty());
}

// ---------------------------------------------------------------------------
// A locker's window: XSCREENSAVER_WINDOW and the signals that end the saver
// ---------------------------------------------------------------------------

class Signals : public HostTest, public ::testing::WithParamInterface<int> {};

TEST_P(Signals, EndTheProgramAtOnceWithNothingLeft)
{
    const X11Window window = startHost();
    ASSERT_NE(window, 0u);
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", window);
    ::setenv("XSCREENSAVER_WINDOW", hex, 1);  // xsecurelock gives hex; it starts the saver without arguments
    const ChildProcess& saver = launch(QUENDRAL_PROGRAM_PATH, {});
    ::unsetenv("XSCREENSAVER_WINDOW");
    ASSERT_EQ(waitForPlasma(window, saver), 0);
    expectWindowsInside(saver, window);

    ASSERT_EQ(::kill(saver.pid, GetParam()), 0);
    const int status = waitForChild(saver, 1s);
    EXPECT_TRUE(exitedWithZero(status)) << "status " << status << ": " << childErrorOutput(saver);
    EXPECT_TRUE(screen.windowsOfProcess(saver.pid).empty()) << "windows left behind";
    EXPECT_TRUE(tellHost("ping"));
}

INSTANTIATE_TEST_SUITE_P(Host, Signals, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "Term" : info.param == SIGINT ? "Int" : "Hup");
                         });

TEST_F(HostTest, WindowIdWinsOverTheEnvironmentAndRoot)
{
    const X11Window preview = startHost();
    ASSERT_NE(preview, 0u);
    ::setenv("XSCREENSAVER_WINDOW", "0x1fffffff", 1);  // no such window
    const ChildProcess& saver = launch(QUENDRAL_PROGRAM_PATH, {"-root", "-window-id", std::to_string(preview)});
    ::unsetenv("XSCREENSAVER_WINDOW");
    ASSERT_EQ(waitForPlasma(preview, saver), 0);
    expectWindowsInside(saver, preview);
}

TEST_F(HostTest, RootAloneDrawsOverTheRootWindow)
{
    const ChildProcess& saver = launch(QUENDRAL_PROGRAM_PATH, {"-root", "-delay", "20000"});
    ASSERT_EQ(waitForPlasma(screen.root(), saver), 0);
    expectWindowsInside(saver, screen.root());
    ASSERT_EQ(::kill(saver.pid, SIGTERM), 0);
    EXPECT_TRUE(exitedWithZero(waitForChild(saver, 1s)));
}

// ---------------------------------------------------------------------------
// -delay: the least time between frames
// ---------------------------------------------------------------------------

struct DelayCase {
    const char* name;
    const char* delay;
    int fewest;  // frames in two seconds
    int most;
};

class FrameDelay : public HostTest, public ::testing::WithParamInterface<DelayCase> {};

// Every frame that the program presents changes its window's contents: the
// X server reports that as damage, one report per frame when each report is
// taken off before the next.
TEST_P(FrameDelay, SpacesTheFrames)
{
    const DelayCase& c = GetParam();
    const X11Window preview = startHost();
    ASSERT_NE(preview, 0u);
    const ChildProcess& saver =
        launch(QUENDRAL_PROGRAM_PATH, {"-root", "-window-id", std::to_string(preview), "-delay", c.delay});
    ASSERT_EQ(waitForPlasma(preview, saver), 0);
    const std::vector<X11Window> windows = screen.windowsOfProcess(saver.pid);
    ASSERT_EQ(windows.size(), 1u);

    const long frames = countPresentedFrames(screen.display(), windows[0], 2s);
    EXPECT_GE(frames, c.fewest) << "-delay " << c.delay;
    EXPECT_LE(frames, c.most) << "-delay " << c.delay;
}

INSTANTIATE_TEST_SUITE_P(Host, FrameDelay,
                         ::testing::Values(DelayCase {"QuarterSecond", "250000", 3, 9},
                                           DelayCase {"None", "0", 20, 100000}),
                         [](const ::testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The X server goes away
// ---------------------------------------------------------------------------

TEST_F(HostTest, EndsQuietlyWithZeroWhenTheXServerGoesAway)
{
    // An X server of our own; it writes its display number to its output.
    ChildProcess& server = launch("Xvfb", {"-displayfd", "1", "-screen", "0", "320x240x24", "-nolisten", "tcp"}, true);
    std::string number;
    ASSERT_TRUE(readChildLine(server, &number, 20s)) << childErrorOutput(server);
    const std::string display = ":" + number;

    const std::string ownDisplay = std::getenv("DISPLAY");
    ::setenv("DISPLAY", display.c_str(), 1);
    const ChildProcess& saver = launch(QUENDRAL_PROGRAM_PATH, {"--root"});
    ::setenv("DISPLAY", ownDisplay.c_str(), 1);

    // Running once its window is there.
    bool drawing = false;
    {
        ::setenv("DISPLAY", display.c_str(), 1);
        X11Screen other;
        ::setenv("DISPLAY", ownDisplay.c_str(), 1);
        ASSERT_TRUE(other.isOpen());
        for (int i = 0; i < 150 && !drawing && waitForChild(saver, 0ms) == -1; ++i) {
            drawing = !other.windowsOfProcess(saver.pid).empty();
            std::this_thread::sleep_for(100ms);
        }
    }
    ASSERT_TRUE(drawing) << childErrorOutput(saver);
    std::this_thread::sleep_for(500ms);

    stopChild(server);
    const int status = waitForChild(saver, 5s);
    EXPECT_TRUE(exitedWithZero(status)) << "status " << status << ": " << childErrorOutput(saver);
    EXPECT_EQ(childErrorOutput(saver), "") << "no Xlib message";
}

// ---------------------------------------------------------------------------
// Host options the program refuses
// ---------------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* environment;  // XSCREENSAVER_WINDOW, or null
    const char* message;      // part of the line on standard error
};

class Refused : public HostTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, EndsWithOneAndAMessageWithoutDrawing)
{
    const RefusedCase& c = GetParam();
    if (c.environment)
        ::setenv("XSCREENSAVER_WINDOW", c.environment, 1);
    const ChildProcess& saver = launch(QUENDRAL_PROGRAM_PATH, c.args);
    ::unsetenv("XSCREENSAVER_WINDOW");
    const int status = waitForChild(saver, 5s);
    EXPECT_EQ(childExitCode(status), 1) << c.name;
    const std::string output = childErrorOutput(saver);
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_EQ(output.find("quendral-screensaver: "), 0u) << output;
    EXPECT_TRUE(screen.windowsOfProcess(saver.pid).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Host, Refused,
    ::testing::Values(RefusedCase {"WindowIdNotANumber", {"--root", "--window-id", "preview"}, nullptr,
                                   "\"preview\" is not a window id"},
                      RefusedCase {"WindowIdMissing", {"-window-id"}, nullptr, "-window-id needs a value"},
                      RefusedCase {"NegativeDelay", {"-root", "-delay", "-5"}, nullptr,
                                   "\"-5\" is not a number of microseconds"},
                      RefusedCase {"EnvironmentNotANumber", {"-root"}, "window", "XSCREENSAVER_WINDOW: \"window\""}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
