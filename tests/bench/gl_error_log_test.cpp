// The soak run's rule on OpenGL errors: the attribute calls at location -1
// are counted apart, and every other error counts against the run.
#include "bench/gl_error_log.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// One log line and whether isAttributeAtUnknownLocation must accept it.
struct LineCase {
    const char* line;
    bool atUnknownLocation;
};

// Parameterised over LineCase, so each case below runs as its own test.
class ErrorLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ErrorLine, IsCountedApartOnlyForAnAttributeIndex)
{
    // Streaming the line names the failing case in the report.
    EXPECT_EQ(isAttributeAtUnknownLocation(GetParam().line), GetParam().atUnknownLocation) << GetParam().line;
}

// The true cases cover both call names, with and without the ARB suffix, and both argument
// spellings. The false cases show a line must also carry GL_INVALID_VALUE, one of those two calls,
// the index argument and nothing after the closing parenthesis.
INSTANTIATE_TEST_SUITE_P(
    MesaLines, ErrorLine,
    ::testing::Values(
        // What Mesa 22 says for location -1, and the other spellings of the same.
        LineCase {"Mesa: User error: GL_INVALID_VALUE in glEnableVertexAttribArray(index)", true},
        LineCase {"Mesa: User error: GL_INVALID_VALUE in glVertexAttribPointerARB(idx)", true},
        LineCase {"Mesa: User error: GL_INVALID_VALUE in glVertexAttribPointer(index)", true},
        LineCase {"Mesa: User error: GL_INVALID_VALUE in glEnableVertexAttribArrayARB(index)", true},
        // The same calls wrong in another way, other calls, other errors.
        LineCase {"Mesa: User error: GL_INVALID_VALUE in glVertexAttribPointer(size=7)", false},
        LineCase {"Mesa: User error: GL_INVALID_VALUE in glVertexAttribPointer(stride=-4)", false},
        LineCase {"Mesa: User error: GL_INVALID_OPERATION in glVertexAttribPointer(no array object bound)", false},
        LineCase {"Mesa: User error: GL_INVALID_VALUE in glDisableVertexAttribArray(index)", false},
        LineCase {"Mesa: User error: GL_INVALID_VALUE in glUniform1f(location)", false},
        LineCase {"Mesa: User error: GL_INVALID_OPERATION in glEnableVertexAttribArray(index)", false},
        LineCase {"Mesa: User error: GL_INVALID_VALUE in glEnableVertexAttribArray(index) and more", false}));

TEST(GlErrorLog, CountsBothKindsAndSkipsOtherOutput)
{
    // The first and last lines are not "User error" lines and must add to neither count nor to
    // kinds.
    std::istringstream log(
        "Loading model...\n"
        "Mesa: User error: GL_INVALID_VALUE in glEnableVertexAttribArray(index)\n"
        "Mesa: User error: GL_INVALID_VALUE in glVertexAttribPointerARB(idx)\n"
        "Mesa: User error: GL_INVALID_VALUE in glEnableVertexAttribArray(index)\n"
        "Mesa: User error: GL_INVALID_VALUE in glVertexAttribPointerARB(idx)\n"
        "Mesa: User error: GL_INVALID_FRAMEBUFFER_OPERATION in glDrawElements(incomplete framebuffer)\n"
        "Mesa warning: something else\n");
    const GlErrorCounts counts = countGlErrors(log);
    // Two lines of each attribute spelling make four.
    EXPECT_EQ(counts.atUnknownLocation, 4);
    EXPECT_EQ(counts.other, 1);
    // Kinds are keyed by the whole line: two attribute spellings plus the framebuffer error make
    // three entries, attribute lines included.
    ASSERT_EQ(counts.kinds.size(), 3u);
    // Each repeated spelling is tallied under its own key, here twice.
    EXPECT_EQ(counts.kinds.at("Mesa: User error: GL_INVALID_VALUE in glVertexAttribPointerARB(idx)"), 2);
    EXPECT_EQ(counts.kinds.at(
                  "Mesa: User error: GL_INVALID_FRAMEBUFFER_OPERATION in glDrawElements(incomplete framebuffer)"),
              1);
}

}  // namespace
