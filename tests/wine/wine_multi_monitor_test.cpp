// The Windows screensaver under Wine on a desk of three monitors (Xorg with
// the dummy driver, started once for this program; Wine takes its RandR
// outputs for monitors): every monitor shows the plasma drawn for its own
// size, and a key or a button over any monitor ends it with 0.  Runs from
// tools/run_wine_tests.sh, which provides the Wine prefix and the cross
// build.
#include "cross_build.h"
#include "support/child_process.h"
#include "support/monitor_desk.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace {

using namespace std::chrono_literals;

class WineMultiMonitorTest : public DeskTest {
protected:
    void SetUp() override
    {
        if (!std::getenv("WINEPREFIX"))
            GTEST_SKIP() << "needs WINEPREFIX: run tools/run_wine_tests.sh";
        ASSERT_EQ(::access(saverPath().c_str(), R_OK), 0) << saverPath() << ": build the windows preset first";
        DeskTest::SetUp();
        // A Wine server started on another display would keep that display.
        stopWineServer();
    }

    void TearDown() override
    {
        DeskTest::TearDown();
        stopWineServer();
    }

    static void stopWineServer() { runCommand("wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1"); }

    ChildProcess& startSaver() { return launch("wine", {saverPath(), "/s"}); }
    bool waitForSaver(const ChildProcess& saver) { return DeskTest::waitForSaver(saver, 60s, 1500ms); }
};

TEST_F(WineMultiMonitorTest, EveryMonitorShowsThePlasmaForItsOwnSize)
{
    const ChildProcess& saver = startSaver();
    ASSERT_TRUE(waitForSaver(saver));
    EXPECT_TRUE(everyMonitorShowsPlasma(*screen, kDesk, kDeskFrameTimeSpread));
    EXPECT_EQ(waitForChild(saver, 0ms), -1) << "still running";
}

struct WineDeskInputCase {
    const char* name;
    const char* press;    // xdotool arguments
    const char* release;  // what puts the input back afterwards
};

class WineDeskInput : public WineMultiMonitorTest, public ::testing::WithParamInterface<WineDeskInputCase> {};

TEST_P(WineDeskInput, EndsTheProgramWithExitCodeZero)
{
    const WineDeskInputCase& c = GetParam();
    const ChildProcess& saver = startSaver();
    ASSERT_TRUE(waitForSaver(saver));
    runCommand(std::string("xdotool ") + c.press);
    const int status = waitForChild(saver, 10s);
    runCommand(std::string("xdotool ") + c.release);
    EXPECT_EQ(childExitCode(status), 0) << c.name << ": " << childErrorOutput(saver);
}

INSTANTIATE_TEST_SUITE_P(
    Monitors, WineDeskInput,
    ::testing::Values(WineDeskInputCase {"KeyOverThePrimary", "mousemove 2200 500 keydown a", "keyup a"},
                      WineDeskInputCase {"KeyOverTheLeftMonitor", "mousemove 600 300 keydown a", "keyup a"},
                      WineDeskInputCase {"ButtonOnThePortraitMonitor", "mousemove 3500 900 mousedown 1", "mouseup 1"}),
    [](const ::testing::TestParamInfo<WineDeskInputCase>& info) { return std::string(info.param.name); });

}  // namespace
