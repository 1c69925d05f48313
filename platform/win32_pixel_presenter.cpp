// Win32 back end of PixelPresenter: frames painted by the CPU put into a
// window's client area with GDI (SetDIBitsToDevice), as a top-down 32-bit
// DIB, whose BI_RGB pixels are the painter's 0x00RRGGBB words as they stand.
#include "platform/platform.h"

#include <windows.h>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include <vector>

namespace platform {

struct PixelPresenter::Native {
    HWND window = nullptr;
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
};

// ---------------------------------------------------------------------------
// Public
// ---------------------------------------------------------------------------

NativeWindow nativeWindowOf(GLFWwindow* window)
{
    return reinterpret_cast<NativeWindow>(glfwGetWin32Window(window));
}

std::unique_ptr<PixelPresenter> PixelPresenter::create(NativeWindow window)
{
    const HWND handle = reinterpret_cast<HWND>(window);
    if (!handle || !IsWindow(handle))
        return nullptr;
    std::unique_ptr<Native> native(new Native);
    native->window = handle;
    return std::unique_ptr<PixelPresenter>(new PixelPresenter(std::move(native)));
}

PixelPresenter::PixelPresenter() = default;

PixelPresenter::PixelPresenter(std::unique_ptr<Native> native) : native_(std::move(native)) {}

PixelPresenter::~PixelPresenter() = default;

uint32_t* PixelPresenter::frame(int width, int height)
{
    Native& native = *native_;
    if (width <= 0 || height <= 0)
        return nullptr;
    if (width != native.width || height != native.height) {
        native.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        native.width = width;
        native.height = height;
    }
    return native.pixels.data();
}

size_t PixelPresenter::rowBytes() const
{
    return static_cast<size_t>(native_->width) * 4;
}

void PixelPresenter::present()
{
    Native& native = *native_;
    if (native.pixels.empty())
        return;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = native.width;
    info.bmiHeader.biHeight = -native.height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // A window that has gone gives no DC, and the frame is dropped.
    HDC dc = GetDC(native.window);
    if (!dc)
        return;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(native.width), static_cast<DWORD>(native.height), 0, 0, 0,
                      static_cast<UINT>(native.height), native.pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(native.window, dc);
}

bool PixelPresenter::sharesMemory() const
{
    return false;
}

}  // namespace platform
