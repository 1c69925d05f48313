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

}  // namespace
