// openGlWindow on the platform's real OpenGL: every kind of window gets the
// program's context (OpenGL 2.0 or later, no multisampling, no stereo),
// current and with its entry points loaded.  (Mesa answers "no reset
// notification" whatever robustness was asked for, so that hint cannot be
// read back here.)
#include "gl/gl_api.h"
#include "gl/gl_window.h"
#include "support/gl_context.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

TEST(GlWindow, HiddenAndPlainWindowsGetTheProgramsContext)
{
    QUENDRAL_SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(glfwInit());
    for (GlWindowKind kind : {GlWindowKind::Hidden, GlWindowKind::Plain}) {
        SCOPED_TRACE(kind == GlWindowKind::Hidden ? "hidden" : "plain");
        GlWindowRequest request;
        request.kind = kind;
        request.width = 96;
        request.height = 64;
        request.title = "QuendralTest";
        static GLFWwindow* seenBeforeCurrent;
        seenBeforeCurrent = nullptr;
        request.onCreated = [](GLFWwindow* window) {
            // Called before the context is current.
            EXPECT_EQ(glfwGetCurrentContext(), nullptr);
            seenBeforeCurrent = window;
        };
        const GlWindow opened = openGlWindow(request);
        ASSERT_NE(opened.window, nullptr);
        EXPECT_EQ(seenBeforeCurrent, opened.window);
        EXPECT_EQ(glfwGetCurrentContext(), opened.window);
        EXPECT_EQ(opened.preview, nullptr);
        EXPECT_EQ(opened.loaderResult, 0) << "Mesa gives OpenGL 3.0 or later";
        EXPECT_NE(glCullFace, nullptr);
        EXPECT_GE(glfwGetWindowAttrib(opened.window, GLFW_CONTEXT_VERSION_MAJOR), 2);
        EXPECT_EQ(glfwGetWindowAttrib(opened.window, GLFW_VISIBLE), kind == GlWindowKind::Hidden ? 0 : 1);
        EXPECT_EQ(glfwGetWindowAttrib(opened.window, GLFW_DECORATED), 0);
        GLint samples = -1;
        glGetIntegerv(GL_SAMPLES, &samples);
        EXPECT_EQ(samples, 0);
        GLboolean stereo = GL_TRUE;
        glGetBooleanv(GL_STEREO, &stereo);
        EXPECT_EQ(stereo, GL_FALSE);
        int width = 0;
        int height = 0;
        glfwGetFramebufferSize(opened.window, &width, &height);
        EXPECT_EQ(width, 96);
        EXPECT_EQ(height, 64);
        glfwMakeContextCurrent(nullptr);
        glfwDestroyWindow(opened.window);
    }
}

// A window without a context: nothing current, nothing loaded.
TEST(GlWindow, AWindowWithoutContextHasNone)
{
    QUENDRAL_SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(glfwInit());
    GlWindowRequest request;
    request.kind = GlWindowKind::Hidden;
    request.width = 32;
    request.height = 24;
    request.title = "QuendralTest";
    request.withContext = false;
    const GlWindow opened = openGlWindow(request);
    ASSERT_NE(opened.window, nullptr);
    EXPECT_EQ(glfwGetWindowAttrib(opened.window, GLFW_CLIENT_API), GLFW_NO_API);
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
    EXPECT_EQ(opened.loaderResult, -1);
    glfwDestroyWindow(opened.window);
}

// Mesa under the tests is llvmpipe: OpenGL 3.0 or later, drawn on the
// processor.  The probe leaves no window and no context behind.
TEST(GlOffer, MesaUnderTheTestsIsASoftwareRasteriserOfOpenGl3)
{
    QUENDRAL_SKIP_WITHOUT_DISPLAY();
    ASSERT_TRUE(glfwInit());
    const GlOffer offer = probeGlOffer();
    EXPECT_TRUE(offer.context);
    EXPECT_EQ(offer.loaderResult, 0);
    EXPECT_TRUE(offer.softwareRasteriser);
    EXPECT_EQ(glfwGetCurrentContext(), nullptr);
}

TEST(GlOffer, SoftwareRasterisersAreKnownByTheirRendererNames)
{
    const struct {
        const char* renderer;
        bool software;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Mesa X11 swrast", true},
        {"Software Rasterizer", true},
        {"GDI Generic", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSoftwareRasteriser(c.renderer), c.software) << c.renderer;
}

}  // namespace
