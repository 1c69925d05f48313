#include "app/saver_app.h"
#include "app/window_icon.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

TEST(WindowsVersion, MajorTimesTenPlusMinor)
{
    EXPECT_EQ(windowsVersion(0x0105), 51);  // Windows XP: 5.1
    EXPECT_EQ(windowsVersion(0x0006), 60);  // Vista: 6.0
    EXPECT_EQ(windowsVersion(0x0206), 62);
    EXPECT_EQ(windowsVersion(0x23F00206), 62) << "the high word is the build number";
}

TEST(WindowMetrics, SizeEventSetsAllThree)
{
    setWindowMetrics(1280, 720);
    EXPECT_EQ(windowWidth, 1280);
    EXPECT_EQ(windowHeight, 720);
    EXPECT_FLOAT_EQ(windowAspect, 1.7777778f);

    onWindowSize(nullptr, 152, 112);
    EXPECT_EQ(windowWidth, 152);
    EXPECT_EQ(windowHeight, 112);
    EXPECT_NEAR(windowAspect, 1.357f, 0.001f);
}

TEST(WindowMetrics, EmptySizeKeepsTheLastGoodOne)
{
    // A minimised window reports 0 × 0; the shader divides by the height.
    setWindowMetrics(1920, 1080);
    onWindowSize(nullptr, 1920, 0);
    onWindowSize(nullptr, 0, 0);
    onWindowSize(nullptr, -5, 100);
    EXPECT_EQ(windowWidth, 1920);
    EXPECT_EQ(windowHeight, 1080);
    EXPECT_FLOAT_EQ(windowAspect, 1920.0f / 1080.0f);
}

TEST(WindowIcon, ColumnsBecomeRows)
{
    // Give every pixel its own value: pixel (row y, column x) of the result
    // must be pixel x * 64 + y of the column-by-column source.
    std::vector<unsigned char> columns(kWindowIconSize * kWindowIconSize * 4);
    for (size_t i = 0; i < columns.size(); ++i)
        columns[i] = static_cast<unsigned char>((i * 7 + i / 256) & 0xFF);
    std::vector<unsigned char> rows(columns.size(), 0);
    iconColumnsToRows(columns.data(), rows.data());

    for (int y = 0; y < kWindowIconSize; ++y) {
        for (int x = 0; x < kWindowIconSize; ++x) {
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(rows[(y * 64 + x) * 4 + c], columns[(x * 64 + y) * 4 + c])
                    << "row " << y << " column " << x << " channel " << c;
            }
        }
    }
}

TEST(WindowIcon, BuiltInPictureIsOpaqueAndNotFlat)
{
    int distinct = 0;
    for (int i = 0; i < kWindowIconSize * kWindowIconSize; ++i) {
        EXPECT_EQ(kWindowIconColumns[i * 4 + 3], 255);
        if (i > 0 && kWindowIconColumns[i * 4] != kWindowIconColumns[(i - 1) * 4])
            ++distinct;
    }
    EXPECT_GT(distinct, 1000);
}

// GLFW reports a key release only for a press it has seen, which already
// ended the program, so the release and repeat paths are checked here, on
// the callbacks themselves.
TEST(InputCallbacks, EveryKeyAndButtonActionEndsWithZero)
{
    EXPECT_EXIT(onKey(nullptr, GLFW_KEY_A, 38, GLFW_PRESS, 0), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(onKey(nullptr, GLFW_KEY_B, 56, GLFW_RELEASE, 0), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(onKey(nullptr, GLFW_KEY_SPACE, 65, GLFW_REPEAT, GLFW_MOD_SHIFT), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(onMouseButton(nullptr, GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0), ::testing::ExitedWithCode(0), "");
}


// Minimising ends the program; the matching restore, should it ever come,
// changes nothing.
TEST(InputCallbacks, MinimisedWindowEndsWithZeroRestoredGoesOn)
{
    EXPECT_EXIT(onWindowIconify(nullptr, GLFW_TRUE), ::testing::ExitedWithCode(0), "");
    onWindowIconify(nullptr, GLFW_FALSE);
    SUCCEED() << "a restored window does not end the process";
}

// The focus among the saver's windows: moving from one to another keeps it
// running, even when the window that takes it over hears of it an event
// poll later; leaving them all ends it.  Each step is the focus events of one
// event poll, then the frame loop's look.  Every case starts with the focus
// on window 0.
struct FocusStep {
    std::vector<std::pair<int, int>> events;  // (window number, focused)
    bool ends;
};

struct FocusCase {
    const char* name;
    std::vector<FocusStep> steps;
};

class FocusAmongOutputs : public ::testing::TestWithParam<FocusCase> {};

TEST_P(FocusAmongOutputs, EndsOnlyWhenItLeavesThemAll)
{
    // Distinct stand-ins for windows: the rule only compares them.
    static char windows[3];
    auto window = [](int number) { return reinterpret_cast<GLFWwindow*>(&windows[number]); };
    onOutputFocus(window(1), 0);
    onOutputFocus(window(2), 0);
    onOutputFocus(window(0), 1);
    ASSERT_FALSE(focusLeftTheOutputs());

    int poll = 0;
    for (const FocusStep& step : GetParam().steps) {
        for (const auto& [number, focused] : step.events)
            onOutputFocus(window(number), focused);
        EXPECT_EQ(focusLeftTheOutputs(), step.ends) << "after poll " << poll;
        ++poll;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FocusAmongOutputs,
    ::testing::Values(FocusCase {"NoFocusEvents", {{{}, false}, {{}, false}}},
                      FocusCase {"MovesToAnotherOfOurs", {{{{0, 0}, {1, 1}}, false}, {{}, false}, {{}, false}}},
                      FocusCase {"TakenOverAPollLater", {{{{0, 0}}, false}, {{{1, 1}}, false}, {{}, false}}},
                      FocusCase {"ComesBack", {{{{0, 0}}, false}, {{{0, 1}}, false}, {{}, false}}},
                      FocusCase {"LeavesThemAll", {{{{0, 0}}, false}, {{}, true}}},
                      FocusCase {"LeavesAfterMovingAmongThem",
                                 {{{{0, 0}, {2, 1}}, false}, {{{2, 0}}, false}, {{}, true}}}),
    [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// Which renderer draws: the one asked for, else the CPU renderer unless
// OpenGL offers a context of 3.0 or later that draws on a GPU.  The probe of
// OpenGL runs only when nothing was asked for.
namespace {

int probes = 0;
GlOffer offered;

GlOffer countedProbe()
{
    ++probes;
    return offered;
}

}  // namespace

TEST(RendererChoiceTest, TheCpuDrawsUnlessOpenGlCanDrawThePlasmaOnAGpu)
{
    const GlOffer none {};
    const GlOffer gpu {true, 0, false};
    const GlOffer software {true, 0, true};
    const GlOffer below3 {true, -1, false};
    const struct {
        const char* name;
        RendererChoice choice;
        GlOffer offer;
        bool cpu;
        int probes;
    } cases[] = {
        {"no OpenGL", RendererChoice::Automatic, none, true, 1},
        {"a GPU", RendererChoice::Automatic, gpu, false, 1},
        {"llvmpipe", RendererChoice::Automatic, software, true, 1},
        {"OpenGL 2.1", RendererChoice::Automatic, below3, true, 1},
        {"--renderer cpu on a GPU", RendererChoice::Cpu, gpu, true, 0},
        {"--renderer gl on llvmpipe", RendererChoice::Gl, software, false, 0},
        {"--renderer gl without OpenGL", RendererChoice::Gl, none, false, 0},
    };
    for (const auto& c : cases) {
        probes = 0;
        offered = c.offer;
        EXPECT_EQ(cpuRendererFor(c.choice, countedProbe), c.cpu) << c.name;
        EXPECT_EQ(probes, c.probes) << c.name;
    }
}
