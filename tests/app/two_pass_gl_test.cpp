// The two-pass path on the platform's real OpenGL (Mesa's llvmpipe natively,
// Wine's OpenGL over it in the cross build): the context offers it, and its
// frame is the single pass's, and the CPU renderer's.
#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "gl/gl_api.h"
#include "render/cpu_plasma.h"
#include "scene/view_state.h"
#include "support/gl_context.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A size that the two passes refuse: 32 000 cells across, more than a
// texture of this context can hold.
const int kRefusedWidth = 800;
const int kRefusedHeight = 1;

// One frame at `time` in a hidden window of the scene, read back.  With
// `detour`, the frame before it was drawn at the refused size.
std::vector<unsigned char> drawnFrame(int width, int height, float time, bool singlePass, bool* twoPass,
                                      bool detour = false)
{
    GLFWwindow* window = openSceneWindow(GlWindowKind::Hidden, width, height, "QuendralTest", 0, singlePass);
    EXPECT_NE(window, nullptr);
    if (!window)
        return {};
    *twoPass = twoPassChosen();
    viewState->setCurrentTime(time);
    if (detour) {
        GLint maxTextureSize = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
        EXPECT_LT(maxTextureSize, 32000) << "the detour's size must be one the two passes refuse";
        drawFrame();
        setWindowMetrics(kRefusedWidth, kRefusedHeight);
        drawFrame();
        setWindowMetrics(width, height);
    }
    drawFrame();
    glFinish();
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window);
    return pixels;
}

// The largest difference of a channel between two pictures of one size.
int worstDifference(const std::vector<unsigned char>& one, const std::vector<unsigned char>& other)
{
    EXPECT_EQ(one.size(), other.size());
    EXPECT_FALSE(one.empty());
    int worst = one.size() == other.size() && !one.empty() ? 0 : 256;
    for (size_t i = 0; i < one.size() && i < other.size(); ++i)
        worst = std::max(worst, std::abs(int(one[i]) - int(other[i])));
    return worst;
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
    EXPECT_LE(worstDifference(single, passes), 1);
}

// A host window squeezed to 800 x 1 for a moment: that frame falls back to
// the single pass, and the next one at the old size is the single pass's
// picture again, drawn from the data the two passes made for that size.
TEST(TwoPassOnThisPlatform, DrawsTheSinglePassPictureAgainAfterARefusedSize)
{
    QUENDRAL_SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(glfwInit());
    bool twoPass = true;
    const std::vector<unsigned char> single = drawnFrame(400, 300, 3.7f, true, &twoPass);
    const std::vector<unsigned char> passes = drawnFrame(400, 300, 3.7f, false, &twoPass, true);
    ASSERT_TRUE(twoPass);
    EXPECT_LE(worstDifference(single, passes), 1);
}

// The CPU renderer paints the picture that the two passes draw on this
// platform's OpenGL: every channel of every pixel, seams included, within
// the 2/255 that the pixel tests allow OpenGL against the CPU twin.
TEST(TwoPassOnThisPlatform, DrawsTheCpuRenderersPicture)
{
    QUENDRAL_SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(glfwInit());
    struct Size {
        int width;
        int height;
    };
    for (Size size : {Size {1920, 1080}, Size {152, 112}, Size {600, 1000}, Size {1001, 599}}) {
        for (float time : {0.0f, 3.7f, 123.25f}) {
            bool twoPass = false;
            const std::vector<unsigned char> drawn = drawnFrame(size.width, size.height, time, false, &twoPass);
            ASSERT_TRUE(twoPass);
            ASSERT_EQ(drawn.size(), static_cast<size_t>(size.width) * size.height * 4);
            CpuPlasma plasma;
            std::vector<uint32_t> painted(static_cast<size_t>(size.width) * size.height);
            plasma.paint(size.width, size.height, time, painted.data(), static_cast<size_t>(size.width) * 4);
            int worst = 0;
            size_t worstAt = 0;
            for (int row = 0; row < size.height; ++row) {
                // OpenGL reads rows from the bottom, the CPU renderer paints them from the top.
                const unsigned char* glRow = &drawn[static_cast<size_t>(size.height - 1 - row) * size.width * 4];
                const uint32_t* cpuRow = &painted[static_cast<size_t>(row) * size.width];
                for (int x = 0; x < size.width; ++x) {
                    for (int k = 0; k < 3; ++k) {
                        const int cpu = static_cast<int>((cpuRow[x] >> (16 - 8 * k)) & 0xff);
                        const int difference = std::abs(cpu - int(glRow[x * 4 + k]));
                        if (difference > worst) {
                            worst = difference;
                            worstAt = static_cast<size_t>(row) * size.width + x;
                        }
                    }
                }
            }
            EXPECT_LE(worst, 2) << size.width << "x" << size.height << " at " << time << " s: column "
                                << worstAt % size.width << ", row " << worstAt / size.width << " differs by "
                                << worst << "/255";
            std::printf("%dx%d at %g s: CPU and two passes differ by at most %d/255\n", size.width, size.height,
                        time, worst);
        }
    }
}

}  // namespace
