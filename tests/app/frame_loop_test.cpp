// The frame loop's reasons to stop, run in a real hidden window whose
// OpenGL calls go to the recording fake.  One scene per process, as in the
// program: this file is a test executable of its own.
#include "app/frame_loop.h"
#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "support/fake_gl.h"
#include "support/gl_context.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// A clock that moves only when told to: by the frame's own work and by the
// pacer's sleeps, each of which may overrun.
double fakeNow = 0;
double oversleep = 0;
std::vector<double> sleeps;

double fakeClock()
{
    return fakeNow;
}

void fakeSleep(double seconds)
{
    sleeps.push_back(seconds);
    fakeNow += seconds + oversleep;
}

struct PacingCase {
    const char* name;
    int refreshRate;          // what the video mode says
    double frameWork;         // seconds from the end of one swap to the end of the next, without sleeping
    double overrun;           // how much longer than asked each sleep lasts
    double framesPerSecond;   // the rate the frames come at
    bool sleeps;              // whether the pacer sleeps at all
    double leastInterval = 0; // a host's -delay, in seconds
};

void PrintTo(const PacingCase& c, std::ostream* out)
{
    *out << c.name;
}

class Pacing : public ::testing::TestWithParam<PacingCase> {
protected:
    void SetUp() override
    {
        fakeNow = 1000;
        sleeps.clear();
        oversleep = GetParam().overrun;
        setFrameClock(fakeClock);
        setFrameSleep(fakeSleep);
    }

    void TearDown() override
    {
        setFrameClock(nullptr);
        setFrameSleep(nullptr);
    }
};

TEST_P(Pacing, FramesComeNoFasterThanTheDisplayShowsThem)
{
    const PacingCase& c = GetParam();
    FramePacer pacer(c.refreshRate, c.leastInterval);
    constexpr int kFrames = 600;
    const double start = fakeNow;
    for (int frame = 0; frame < kFrames; ++frame) {
        fakeNow += c.frameWork;
        pacer.afterSwap();
    }
    const double rate = kFrames / (fakeNow - start);
    EXPECT_NEAR(rate, c.framesPerSecond, 0.01 * c.framesPerSecond) << c.name;
    if (c.sleeps) {
        // One real sleep a frame at most, each for what is left of the
        // interval: never a spin of short waits.
        EXPECT_LE(sleeps.size(), static_cast<size_t>(kFrames)) << c.name;
        EXPECT_GE(sleeps.size(), static_cast<size_t>(kFrames / 2)) << c.name;
        for (const double seconds : sleeps)
            ASSERT_GT(seconds, 0.0) << c.name;
    } else {
        EXPECT_TRUE(sleeps.empty()) << c.name << ": " << sleeps.size() << " sleeps";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Displays, Pacing,
    ::testing::Values(
        // Swaps that do not wait: the pacer holds the rate near the display's.
        PacingCase {"no vsync, 60 Hz", 60, 0.002, 0, 61, true},
        PacingCase {"no vsync, 144 Hz", 144, 0.001, 0, 145, true},
        PacingCase {"no vsync, rate unknown", 0, 0.002, 0, 61, true},
        // Windows' "hardware default" rates, and any rate below 24 Hz, are
        // taken as unknown; 24 Hz is a rate.
        PacingCase {"no vsync, rate said as 1", 1, 0.002, 0, 61, true},
        PacingCase {"no vsync, rate said as 23", 23, 0.002, 0, 61, true},
        PacingCase {"no vsync, 24 Hz", 24, 0.002, 0, 25, true},
        PacingCase {"vsync at 60 Hz, rate said as 1", 1, 1.0 / 60, 0, 60, false},
        PacingCase {"no vsync, sleeps overrun by 3 ms", 60, 0.002, 0.003, 61, true},
        // Swaps that wait for the retrace: frames already come one retrace
        // apart, also where the mode's whole hertz are above or below the
        // display's true rate.
        // A host's -delay longer than the refresh interval sets the rate;
        // a shorter one changes nothing.
        PacingCase {"-delay 50000, vsync at 60 Hz", 60, 1.0 / 60, 0, 20, true, 0.05},
        PacingCase {"-delay 5000, vsync at 60 Hz", 60, 1.0 / 60, 0, 60, false, 0.005},
        PacingCase {"vsync, 60 Hz", 60, 1.0 / 60, 0, 60, false},
        PacingCase {"vsync, 59.94 Hz said as 59", 59, 1.0 / 59.94, 0, 59.94, false},
        PacingCase {"vsync, 59.94 Hz said as 60", 60, 1.0 / 59.94, 0, 59.94, false},
        PacingCase {"vsync, 60.4 Hz said as 60", 60, 1.0 / 60.4, 0, 60.4, false},
        // Frames slower than the display: nothing to wait for.
        PacingCase {"slow frames", 60, 0.030, 0, 1 / 0.030, false}));

struct MonitorCase {
    const char* name;
    int x;
    int y;
    int refreshRate;
};

class MonitorUnderWindow : public ::testing::TestWithParam<MonitorCase> {};

// A primary 1920 x 1080 monitor at 75 Hz, a second one to its right at
// 144 Hz, a third below it that does not know its rate, a fourth to the
// primary's left that says 1 Hz (Windows' "hardware default") and a fifth
// above it at 24 Hz.
TEST_P(MonitorUnderWindow, GivesTheRateOfTheMonitorUnderTheWindowsCentre)
{
    const std::vector<MonitorRefresh> monitors {{0, 0, 1920, 1080, 75},
                                                {1920, 0, 2560, 1440, 144},
                                                {0, 1080, 1920, 1080, 0},
                                                {-1920, 0, 1920, 1080, 1},
                                                {0, -1080, 1920, 1080, 24}};
    const MonitorCase& c = GetParam();
    EXPECT_EQ(refreshRateAt(monitors, c.x, c.y), c.refreshRate) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Points, MonitorUnderWindow,
    ::testing::Values(MonitorCase {"on the primary", 960, 540, 75}, MonitorCase {"on the second", 2000, 100, 144},
                      MonitorCase {"second's first column", 1920, 0, 144},
                      MonitorCase {"primary's last column", 1919, 1079, 75},
                      MonitorCase {"on the one without a rate", 100, 1500, 60},
                      MonitorCase {"on the one that says 1 Hz", -1000, 500, 60},
                      MonitorCase {"on the one at 24 Hz", 100, -500, 24},
                      MonitorCase {"off every monitor: the primary", -2500, -500, 75}));

TEST(MonitorUnderWindow, NoMonitorGivesSixtyHertz)
{
    EXPECT_EQ(refreshRateAt({}, 0, 0), 60);
}

// A loop that the behaviour under test fails to end is ended by a close
// request after this many clock reads, so that the test fails instead of
// hanging.
constexpr int kClockReadLimit = 200;
GLFWwindow* loopWindow = nullptr;
int clockReads = 0;

double loopClock()
{
    if (++clockReads >= kClockReadLimit)
        glfwSetWindowShouldClose(loopWindow, GLFW_TRUE);
    return fakeClock();
}

// The window, the fake and the scene, made by the first test and kept, as
// the program keeps its own, until the process ends.
GlContext* context = nullptr;
FakeGl* fake = nullptr;

bool sceneReady()
{
    if (context)
        return fake != nullptr;
    context = new GlContext();
    if (context->open() != GlContext::Outcome::Ready)
        return false;
    // The fake replaces the entry points that the context's loader found.
    fake = new FakeGl();
    fake->setInteger(GL_RESET_NOTIFICATION_STRATEGY, GL_LOSE_CONTEXT_ON_RESET);
    setWindowMetrics(64, 64);
    setupScene();
    return true;
}

class FrameLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sceneReady()) {
            if (displayAvailable())
                FAIL() << "no OpenGL context although DISPLAY is set: " << context->error();
            GTEST_SKIP() << "the loop presents into a real window: " << context->error();
        }
        loopWindow = context->window();
        glfwSetWindowShouldClose(loopWindow, GLFW_FALSE);
        clockReads = 0;
        fakeNow = 0;
        oversleep = 0;
        sleeps.clear();
        setFrameClock(loopClock);
        setFrameSleep(fakeSleep);
        fake->setResetStatus(-1, GL_NO_ERROR);
        fake->clearCalls();
    }

    void TearDown() override
    {
        setFrameClock(nullptr);
        setFrameSleep(nullptr);
    }

    static size_t framesDrawn() { return fake->callsTo("glDrawElements").size(); }
};

class FrameLoopAfterReset : public FrameLoop, public ::testing::WithParamInterface<GLenum> {};

// A lost context ends the loop after the frame in which the reset is read;
// the status is read once a frame.
TEST_P(FrameLoopAfterReset, ReturnsAfterTheFrameThatSawTheReset)
{
    fake->setResetStatus(3, GetParam());
    runFrames(loopWindow, nullptr);
    EXPECT_EQ(framesDrawn(), 4u);
    EXPECT_EQ(fake->callsTo("glGetGraphicsResetStatus").size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(Statuses, FrameLoopAfterReset,
                         ::testing::Values(GL_GUILTY_CONTEXT_RESET, GL_INNOCENT_CONTEXT_RESET,
                                           GL_UNKNOWN_CONTEXT_RESET));

TEST_F(FrameLoop, RunsOnWhileNoResetIsReported)
{
    runFrames(loopWindow, nullptr);
    EXPECT_GE(clockReads, kClockReadLimit) << "only the close request may end the loop";
    EXPECT_GE(framesDrawn(), 50u);
    EXPECT_EQ(fake->callsTo("glGetGraphicsResetStatus").size(), framesDrawn());
}

// The loop paces its frames: with swaps that return at once (the clock
// moves only while the loop sleeps), every frame after the first sleeps,
// and frames come no faster than one hertz above the display's rate.
TEST_F(FrameLoop, SleepsOutTheRestOfTheIntervalAfterEachSwap)
{
    fake->setResetStatus(59, GL_GUILTY_CONTEXT_RESET);  // ends the loop after 60 frames
    runFrames(loopWindow, nullptr);

    EXPECT_EQ(framesDrawn(), 60u);
    ASSERT_EQ(sleeps.size(), 59u);
    // The display under the window: Xvfb's mode, whose rate may be unknown.
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    ASSERT_GT(count, 0);
    const int modeRate = glfwGetVideoMode(monitors[0])->refreshRate;
    const double rate = modeRate >= kLowestRefreshRate ? modeRate : kUnknownRefreshRate;
    EXPECT_NEAR(fakeNow / 59, 1.0 / (rate + 1), 1e-9);
}

}  // namespace
