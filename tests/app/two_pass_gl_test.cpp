// The two-pass path on the platform's real OpenGL (Mesa's llvmpipe natively,
// Wine's OpenGL over it in the cross build): the context offers it, and its
// frame is the single pass's.
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "gl/gl_api.h"
#include "scene/view_state.h"
#include "support/gl_context.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// One frame at `time` in a hidden window of the scene, read back.
std::vector<unsigned char> drawnFrame(int width, int height, float time, bool singlePass, bool* twoPass)
{
    GLFWwindow* window = openSceneWindow(GlWindowKind::Hidden, width, height, "QuendralTest", 0, singlePass);
    EXPECT_NE(window, nullptr);
    if (!window)
        return {};
    *twoPass = twoPassChosen();
    viewState->setCurrentTime(time);
    drawFrame();
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window);
    return pixels;
}

TEST(TwoPassOnThisPlatform, IsChosenAndDrawsTheSinglePassPicture)
{
    QUENDRAL_SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(glfwInit());
    bool twoPass = true;
    const std::vector<unsigned char> single = drawnFrame(320, 200, 3.7f, true, &twoPass);
    EXPECT_FALSE(twoPass);
    const std::vector<unsigned char> passes = drawnFrame(320, 200, 3.7f, false, &twoPass);
    EXPECT_TRUE(twoPass) << "an OpenGL 3.0 context draws two passes";
    ASSERT_EQ(single.size(), passes.size());
    ASSERT_FALSE(single.empty());
    int worst = 0;
    for (size_t i = 0; i < single.size(); ++i)
        worst = std::max(worst, std::abs(int(single[i]) - int(passes[i])));
    EXPECT_LE(worst, 1);
}

}  // namespace
