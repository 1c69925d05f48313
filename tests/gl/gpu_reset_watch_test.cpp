// The reset watch: which status query it uses, when it uses none, and what
// it makes of each status.  The fake stands in for drivers with and without
// the query; Mesa shows a real context that cannot tell of a reset.
#include "gl/gpu_reset_watch.h"
#include "support/fake_gl.h"
#include "support/gl_context.h"

#include <gtest/gtest.h>

#include <string>

namespace {

enum class Offered { Core, ArbOnly, None };

struct WatchCase {
    const char* name;
    Offered offered;
    bool strategySet;  // false: a driver that does not know the query
    GLint strategy;
    bool watching;
    const char* queryCalled;  // the status function the watch reads, or ""
};

class ResetWatchSetUp : public ::testing::TestWithParam<WatchCase> {};

TEST_P(ResetWatchSetUp, ReadsTheStatusOnlyWhereTheContextLosesItselfOnReset)
{
    const WatchCase& c = GetParam();
    FakeGl gl;
    if (c.offered != Offered::Core)
        glGetGraphicsResetStatus = nullptr;
    if (c.offered == Offered::None)
        glGetGraphicsResetStatusARB = nullptr;
    if (c.strategySet)
        gl.setInteger(GL_RESET_NOTIFICATION_STRATEGY, c.strategy);
    gl.setResetStatus(2, GL_GUILTY_CONTEXT_RESET);

    const GpuResetWatch watch;
    EXPECT_EQ(watch.watching(), c.watching) << c.name;
    EXPECT_FALSE(watch.contextLost()) << c.name;
    EXPECT_FALSE(watch.contextLost()) << c.name;
    EXPECT_EQ(watch.contextLost(), c.watching) << c.name << ": the third read reports the reset";

    const size_t coreCalls = gl.callsTo("glGetGraphicsResetStatus").size();
    const size_t arbCalls = gl.callsTo("glGetGraphicsResetStatusARB").size();
    const std::string called = c.queryCalled;
    EXPECT_EQ(coreCalls, called == "glGetGraphicsResetStatus" ? 3u : 0u) << c.name;
    EXPECT_EQ(arbCalls, called == "glGetGraphicsResetStatusARB" ? 3u : 0u) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Drivers, ResetWatchSetUp,
    ::testing::Values(
        WatchCase {"core query, lose on reset", Offered::Core, true, GL_LOSE_CONTEXT_ON_RESET, true,
                   "glGetGraphicsResetStatus"},
        WatchCase {"ARB query only, lose on reset", Offered::ArbOnly, true, GL_LOSE_CONTEXT_ON_RESET, true,
                   "glGetGraphicsResetStatusARB"},
        WatchCase {"no query", Offered::None, true, GL_LOSE_CONTEXT_ON_RESET, false, ""},
        WatchCase {"no reset notification", Offered::Core, true, GL_NO_RESET_NOTIFICATION, false, ""},
        WatchCase {"strategy unknown to the driver", Offered::Core, false, 0, false, ""}));

class ResetStatus : public ::testing::TestWithParam<GLenum> {};

// Whoever caused it, a reset loses the context.
TEST_P(ResetStatus, AnyResetLosesTheContext)
{
    FakeGl gl;
    gl.setInteger(GL_RESET_NOTIFICATION_STRATEGY, GL_LOSE_CONTEXT_ON_RESET);
    gl.setResetStatus(0, GetParam());
    const GpuResetWatch watch;
    EXPECT_TRUE(watch.contextLost());
}

INSTANTIATE_TEST_SUITE_P(Statuses, ResetStatus,
                         ::testing::Values(GL_GUILTY_CONTEXT_RESET, GL_INNOCENT_CONTEXT_RESET,
                                           GL_UNKNOWN_CONTEXT_RESET));

using ResetWatchOnMesa = RealGlTest;

// Mesa's software renderer cannot be reset: it grants the program's request
// for reset notification as "no reset notification".  The watch then reads
// no status, and asking for the strategy leaves no GL error behind.
TEST_F(ResetWatchOnMesa, ContextWithoutResetNotificationIsNotWatched)
{
    GLint strategy = 0;
    glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
    ASSERT_EQ(strategy, GL_NO_RESET_NOTIFICATION) << "a driver that can be reset: this test is for llvmpipe";
    const GpuResetWatch watch;
    EXPECT_FALSE(watch.watching());
    EXPECT_FALSE(watch.contextLost());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
