// The real program full screen on a desk of three monitors of different
// sizes and refresh rates (Xorg with the dummy driver, started once for this
// program): every monitor shows the plasma drawn for its own size, whatever
// was on it before; a key or a button on any monitor ends the program with
// 0; a monitor switched on or off while it runs ends it with 0; and the X
// server's screen saver settings stay as the user set them.
#include "support/child_process.h"
#include "support/monitor_desk.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The colour of a window left on a monitor before the program starts.
constexpr unsigned long kLeftWindowColour = 0xff00ff;

// The lines of `xset q` from the screen saver's settings to the end (DPMS
// among them), without the colour map and font path between.
std::string screenSaverSettings()
{
    return commandOutput("xset q | sed -n '/^Screen Saver:/,/^Colors:/p; /^DPMS/,$p' | grep -v '^Colors:'");
}

long pixelsOfColour(const ScreenPicture& picture, unsigned long rgb)
{
    long count = 0;
    for (int row = 0; row < picture.height; ++row) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned char* pixel = picture.at(x, row);
            count += pixel[0] == (rgb >> 16 & 0xff) && pixel[1] == (rgb >> 8 & 0xff) && pixel[2] == (rgb & 0xff);
        }
    }
    return count;
}

class MultiMonitorTest : public DeskTest {
protected:
    ChildProcess& launch(const std::vector<std::string>& args) { return DeskTest::launch(QUENDRAL_PROGRAM_PATH, args); }
    bool waitForSaver(const ChildProcess& saver) { return DeskTest::waitForSaver(saver, 30s, 1000ms); }
};

// ---------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------

// Both renderers: the one chosen here (the processor's, on llvmpipe) and
// OpenGL's, whose windows share one context's programs and buffers.
class EveryMonitor : public MultiMonitorTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(EveryMonitor, ShowsThePlasmaForItsOwnSize)
{
    // Another program's window on each monitor but the primary.
    for (const DeskMonitor& monitor : {kDeskLeft, kDeskPortrait})
        ASSERT_NE(screen->showPlainWindow(monitor.x + 40, monitor.y + 40, monitor.width / 2, monitor.height / 2,
                                          kLeftWindowColour),
                  0u);
    std::this_thread::sleep_for(200ms);
    ASSERT_GT(pixelsOfColour(screen->grabAll(), kLeftWindowColour), 0) << "the plain windows are not shown";

    const ChildProcess& saver = launch(GetParam());
    ASSERT_TRUE(waitForSaver(saver));

    EXPECT_TRUE(everyMonitorShowsPlasma(*screen, kDesk, kDeskFrameTimeSpread));
    const ScreenPicture shot = screen->grabAll();
    for (const DeskMonitor& monitor : kDesk)
        EXPECT_EQ(pixelsOfColour(cropPicture(shot, monitor.x, monitor.y, monitor.width, monitor.height),
                                 kLeftWindowColour),
                  0)
            << "the window left on the " << monitor.width << " x " << monitor.height << " monitor shows";
    EXPECT_EQ(waitForChild(saver, 0ms), -1) << "still running";
}

INSTANTIATE_TEST_SUITE_P(Renderers, EveryMonitor,
                         ::testing::Values(std::vector<std::string> {"/s"},
                                           std::vector<std::string> {"/s", "--renderer", "gl"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             return info.param.size() == 1 ? std::string("Chosen") : std::string("OpenGl");
                         });

struct DeskInputCase {
    const char* name;
    const char* input;  // xdotool arguments once the program shows
    bool ends;
};

class DeskInput : public MultiMonitorTest, public ::testing::WithParamInterface<DeskInputCase> {};

TEST_P(DeskInput, EndsTheProgramOnlyOnKeysAndButtons)
{
    const DeskInputCase& c = GetParam();
    const ChildProcess& saver = launch({"/s"});
    ASSERT_TRUE(waitForSaver(saver));
    ASSERT_TRUE(runCommand(std::string("xdotool ") + c.input)) << c.input;
    if (c.ends) {
        EXPECT_TRUE(exitedWithZero(waitForChild(saver, 5s))) << c.name << ": " << childErrorOutput(saver);
    } else {
        EXPECT_EQ(waitForChild(saver, 1500ms), -1) << c.name << " must not end the program";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, DeskInput,
    ::testing::Values(DeskInputCase {"KeyOverThePrimary", "mousemove 2200 500 key a", true},
                      DeskInputCase {"KeyOverTheLeftMonitor", "mousemove 600 300 key a", true},
                      DeskInputCase {"ButtonOnThePortraitMonitor", "mousemove 3500 900 click 1", true},
                      DeskInputCase {"ButtonOnTheLeftMonitor", "mousemove 200 600 click 3", true},
                      DeskInputCase {"MovementAcrossEveryMonitor",
                                     "mousemove 3500 1200 mousemove 2000 500 mousemove 100 100", false}),
    [](const ::testing::TestParamInfo<DeskInputCase>& info) { return std::string(info.param.name); });

struct DisplayChangeCase {
    const char* name;
    std::vector<DeskMonitor> desk;  // the layout switched to while the program runs
};

class DisplayChange : public MultiMonitorTest, public ::testing::WithParamInterface<DisplayChangeCase> {};

TEST_P(DisplayChange, EndsTheProgramWithZero)
{
    const DisplayChangeCase& c = GetParam();
    const ChildProcess& saver = launch({"/s"});
    ASSERT_TRUE(waitForSaver(saver));
    ASSERT_TRUE(server().layOut(c.desk)) << c.name;
    const int status = waitForChild(saver, 5s);
    EXPECT_TRUE(exitedWithZero(status)) << c.name << " (status " << status << "): " << childErrorOutput(saver);
}

// A fourth monitor below the primary.
const DeskMonitor kBelowThePrimary {1280, 1080, 1024, 768, 60, false};

INSTANTIATE_TEST_SUITE_P(
    Layouts, DisplayChange,
    ::testing::Values(DisplayChangeCase {"PortraitMonitorSwitchedOff", {kDeskPrimary, kDeskLeft}},
                      DisplayChangeCase {"FourthMonitorSwitchedOn",
                                         {kDeskPrimary, kDeskLeft, kDeskPortrait, kBelowThePrimary}}),
    [](const ::testing::TestParamInfo<DisplayChangeCase>& info) { return std::string(info.param.name); });

// Covering a monitor keeps the video mode it shows: the left monitor also
// offers its size at a faster rate, which GLFW picks when no rate is asked
// for.  The mode marked current by xrandr is still the 75 Hz one.
TEST_F(MultiMonitorTest, CoveringAMonitorKeepsItsVideoMode)
{
    const std::string faster = "1280x720_85.00";
    ASSERT_TRUE(runCommand("xrandr --newmode $(gtf 1280 720 85 | sed -n 's/^ *Modeline *//p' | tr -d '\"') "
                           "2>/dev/null; xrandr --addmode DUMMY1 " + faster));
    const std::string before = commandOutput("xrandr --query");
    ASSERT_NE(before.find(faster), std::string::npos) << before;

    const ChildProcess& saver = launch({"/s"});
    ASSERT_TRUE(waitForSaver(saver));
    const std::string during = commandOutput("xrandr --query");
    // DUMMY1's mode lines follow its own line, up to the next output's.
    const size_t output = during.find("DUMMY1 connected");
    ASSERT_NE(output, std::string::npos) << during;
    const std::string modes = during.substr(output, during.find("DUMMY2", output) - output);
    const size_t current = modes.find('*');
    ASSERT_NE(current, std::string::npos) << modes;
    const size_t lineStart = modes.rfind('\n', current);
    const std::string currentLine = modes.substr(lineStart + 1, current - lineStart);
    EXPECT_NE(currentLine.find("75.0"), std::string::npos) << "the mode shown while the saver runs:\n" << modes;
    EXPECT_EQ(currentLine.find("85.0"), std::string::npos) << modes;
    runCommand("xdotool key a");
    EXPECT_TRUE(exitedWithZero(waitForChild(saver, 5s)));
}

// GLFW's full-screen windows switch the X screen saver off (a timeout of 0)
// while they are up; a screensaver must leave the display's power
// management as the user set it.
TEST_F(MultiMonitorTest, LeavesTheScreenSaverSettingsAsTheUserSetThem)
{
    ASSERT_TRUE(runCommand("xset s 600 600 s noblank"));
    runCommand("xset dpms 700 800 900 2>/dev/null");  // where the server has DPMS
    const std::string before = screenSaverSettings();
    ASSERT_NE(before.find("timeout:  600    cycle:  600"), std::string::npos) << before;

    const ChildProcess& saver = launch({"/s"});
    ASSERT_TRUE(waitForSaver(saver));
    EXPECT_EQ(screenSaverSettings(), before) << "while the program runs";

    runCommand("xdotool key a");
    EXPECT_TRUE(exitedWithZero(waitForChild(saver, 5s)));
    EXPECT_EQ(screenSaverSettings(), before) << "after it ended";
    runCommand("xset s default");
}

}  // namespace
