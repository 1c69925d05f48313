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

namespace {

// A loop that the behaviour under test fails to end is ended after this many
// frames by a close request, so that the test fails instead of hanging.
constexpr int kFrameLimit = 100;
GLFWwindow* loopWindow = nullptr;
int clockReads = 0;

double countingClock()
{
    if (++clockReads >= kFrameLimit)
        glfwSetWindowShouldClose(loopWindow, GLFW_TRUE);
    return clockReads / 60.0;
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
        setFrameClock(countingClock);
        fake->setResetStatus(-1, GL_NO_ERROR);
        fake->clearCalls();
    }

    void TearDown() override { setFrameClock(nullptr); }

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
    EXPECT_EQ(framesDrawn(), static_cast<size_t>(kFrameLimit)) << "only the close request ended the loop";
    EXPECT_EQ(fake->callsTo("glGetGraphicsResetStatus").size(), static_cast<size_t>(kFrameLimit));
}

}  // namespace
