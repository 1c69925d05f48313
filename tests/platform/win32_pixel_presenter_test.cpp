// The Win32 back end of PixelPresenter on the real system (Wine under Xvfb):
// frames put into real windows, read back from their client areas.
#include "platform/platform.h"
#include "platform/win32_test_window.h"
#include "support/pixel_pattern.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include <memory>
#include <string>

namespace {

using testwin::TestWindow;

// Lets the window's pending paint and erase messages run, so that none
// comes after the frame.
void settle()
{
    MSG message;
    for (int round = 0; round < 20; ++round) {
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        ::Sleep(10);
    }
}

// Presents the pattern in a width × height frame and copies the window's
// client area into a top-down 32-bit DIB: the first pixel off the pattern,
// or "".
std::string presentAndReadBack(platform::PixelPresenter& presenter, HWND window, int width, int height)
{
    if (!presentPattern(presenter, width, height))
        return "no frame";
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC windowDc = ::GetDC(window);
    HDC memoryDc = ::CreateCompatibleDC(windowDc);
    HBITMAP bitmap = ::CreateDIBSection(windowDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memoryDc, bitmap);
    ::BitBlt(memoryDc, 0, 0, width, height, windowDc, 0, 0, SRCCOPY);
    ::GdiFlush();
    const uint32_t* read = static_cast<const uint32_t*>(bits);
    const std::string wrong = firstPixelOffPattern(
        width, height, [&](int x, int y) { return read[static_cast<size_t>(y) * width + x]; });
    ::SelectObject(memoryDc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memoryDc);
    ::ReleaseDC(window, windowDc);
    return wrong;
}

// A top-level window and a child window like the preview's: the frame lands
// at the client area's top-left, pixel for pixel, also after the frame
// changes size.
TEST(Win32PixelPresenter, PutsFramesIntoTopLevelAndChildWindows)
{
    TestWindow topLevel(WS_POPUP | WS_VISIBLE, 0, 320, 200);
    ASSERT_NE(topLevel.handle(), nullptr);
    TestWindow child(WS_CHILD | WS_VISIBLE, 0, 152, 112, topLevel.handle());
    ASSERT_NE(child.handle(), nullptr);
    settle();
    for (HWND window : {topLevel.handle(), child.handle()}) {
        RECT client {};
        ::GetClientRect(window, &client);
        std::unique_ptr<platform::PixelPresenter> presenter =
            platform::PixelPresenter::create(reinterpret_cast<platform::NativeWindow>(window));
        ASSERT_NE(presenter, nullptr);
        EXPECT_FALSE(presenter->sharesMemory());
        EXPECT_EQ(presenter->frame(10, 0), nullptr);
        EXPECT_EQ(presentAndReadBack(*presenter, window, client.right, client.bottom), "");
        EXPECT_EQ(presentAndReadBack(*presenter, window, 101, 57), "");
    }
}

// GLFW's window without a context, as the CPU renderer opens it: its native
// handle, and frames in it.
TEST(Win32PixelPresenter, PutsFramesIntoAGlfwWindowWithoutContext)
{
    ASSERT_TRUE(glfwInit());
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(240, 160, "QuendralPresenterTest", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const HWND handle = reinterpret_cast<HWND>(platform::nativeWindowOf(window));
    EXPECT_EQ(handle, glfwGetWin32Window(window));
    settle();
    std::unique_ptr<platform::PixelPresenter> presenter =
        platform::PixelPresenter::create(reinterpret_cast<platform::NativeWindow>(handle));
    ASSERT_NE(presenter, nullptr);
    EXPECT_EQ(presentAndReadBack(*presenter, handle, 240, 160), "");
    presenter.reset();
    glfwDestroyWindow(window);
    glfwTerminate();
}

TEST(Win32PixelPresenter, RefusesAHandleThatNamesNoWindow)
{
    EXPECT_EQ(platform::PixelPresenter::create(0), nullptr);
    TestWindow gone(WS_POPUP, 0, 10, 10);
    const HWND handle = gone.handle();
    ::DestroyWindow(handle);
    EXPECT_EQ(platform::PixelPresenter::create(reinterpret_cast<platform::NativeWindow>(handle)), nullptr);
}

}  // namespace
