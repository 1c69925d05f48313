// The application in Preview mode on a host's preview area (a real window
// under Wine): when the host shrinks the area to nothing, the drawing window
// follows, but the window metrics keep the last good size, so the shader
// never divides by zero; when it grows again, they take the new size.
#include "app/command_line.h"
#include "app/saver_app.h"
#include "platform/win32_test_window.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

TEST(PreviewSize, EmptyAreaKeepsTheLastGoodSizeAndAGrownOneTakesItsSize)
{
    testwin::TestWindow dialog(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 400, 300);
    testwin::TestWindow area(WS_CHILD | WS_VISIBLE, 0, 152, 112, dialog.handle());
    const std::string text = "/p " + std::to_string(reinterpret_cast<intptr_t>(area.handle()));
    CommandLine line(text.c_str());
    SaverApp* app = new SaverApp(&line);
    ASSERT_NE(app->preview, nullptr);
    EXPECT_EQ(windowWidth, 152);
    EXPECT_EQ(windowHeight, 112);

    const HWND drawn = glfwGetWin32Window(app->window);
    struct Step {
        int width;
        int height;
        int expectedWidth;
        int expectedHeight;
    };
    const Step steps[] = {{0, 0, 152, 112}, {300, 0, 152, 112}, {300, 200, 300, 200}, {0, 0, 300, 200},
                          {1, 1, 1, 1}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.width) + " x " + std::to_string(step.height));
        ::SetWindowPos(area.handle(), nullptr, 0, 0, step.width, step.height,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        app->preview->followHostSize();
        RECT client {};
        ::GetClientRect(drawn, &client);
        EXPECT_EQ(client.right, step.width) << "the drawing window follows the area";
        EXPECT_EQ(client.bottom, step.height);
        EXPECT_EQ(windowWidth, step.expectedWidth);
        EXPECT_EQ(windowHeight, step.expectedHeight);
        EXPECT_FLOAT_EQ(windowAspect, static_cast<float>(step.expectedWidth) / static_cast<float>(step.expectedHeight));
    }
    glfwDestroyWindow(app->window);
}
