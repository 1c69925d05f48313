// Win32 preview attachment: the drawing window inside the host's preview area.
//
// The display settings dialog that owns the preview area runs in another
// process, and Win32 lets no process subclass another's window or set its
// pixel format.  The program therefore draws into a child window of its own
// that covers the preview area's client area and hands that child to
// glfwWrapNativeWindow.  The host's window keeps its procedure, its
// properties and its pixel format; it only gains a child, which goes with it
// when the host destroys it.  The same child serves a preview area of this
// process.
#include "platform/platform.h"

#include "platform/win32_glfw_wrap.h"

#include <windows.h>

namespace platform {

// ---------------------------------------------------------------------------
// Internal
// ---------------------------------------------------------------------------

namespace {

const wchar_t kDrawingWindowClass[] = L"QuendralPreviewArea";

// The class of the drawing window, registered on first use.  Its own DC
// (CS_OWNDC) is what a WGL context needs; it has no background brush, since
// every frame covers the whole area.  False when it cannot be registered.
bool registerDrawingWindowClass(HINSTANCE instance)
{
    WNDCLASSEXW existing {};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(instance, kDrawingWindowClass, &existing))
        return true;
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = ::DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kDrawingWindowClass;
    return ::RegisterClassExW(&windowClass) != 0;
}

// user32's function of that name, or null where this Windows has none.
template <typename Function>
Function user32Function(const char* name)
{
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    if (!user32)
        return nullptr;
    // Through the function type without parameters, which casts to and from
    // any other function type.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(::GetProcAddress(user32, name)));
}

// Makes the thread take the DPI awareness of the host's window, so that the
// drawing window it creates next has its parent's.  glfwInit makes the
// process per-monitor DPI aware (v2), and the host dialog, of another
// process, may be aware otherwise: Windows restricts child windows whose
// awareness differs from their parent's.  The two functions came with
// Windows 10 (1607); where they are missing, every window has its process's
// awareness and there is nothing to take.
void takeDpiAwarenessOf(HWND host)
{
    using GetWindowDpiAwarenessContextProc = DPI_AWARENESS_CONTEXT(WINAPI*)(HWND);
    using SetThreadDpiAwarenessContextProc = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
    const auto windowAwareness = user32Function<GetWindowDpiAwarenessContextProc>("GetWindowDpiAwarenessContext");
    const auto setThreadAwareness =
        user32Function<SetThreadDpiAwarenessContextProc>("SetThreadDpiAwarenessContext");
    if (!windowAwareness || !setThreadAwareness)
        return;
    if (const DPI_AWARENESS_CONTEXT hostAwareness = windowAwareness(host))
        setThreadAwareness(hostAwareness);
}

// The drawing window: a child of the host's window over its whole client
// area.  It is disabled, so that clicks on the preview stay with the host
// dialog as they do for any preview, and it sends the host no
// WM_PARENTNOTIFY, so that a host that is busy cannot hold up our start.
HWND createDrawingWindow(HWND host)
{
    RECT area {};
    if (!::GetClientRect(host, &area))
        return nullptr;
    HINSTANCE instance = ::GetModuleHandleW(nullptr);
    if (!registerDrawingWindowClass(instance))
        return nullptr;
    return ::CreateWindowExW(WS_EX_NOPARENTNOTIFY, kDrawingWindowClass, L"",
                             WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                             area.right - area.left, area.bottom - area.top, host, nullptr, instance, nullptr);
}

}  // namespace

// ---------------------------------------------------------------------------
// Public
// ---------------------------------------------------------------------------

PreviewAttachment* PreviewAttachment::attach(NativeWindow host)
{
    const HWND hostWindow = reinterpret_cast<HWND>(host);  // sign-extended, as Win32 widens handles
    if (!::IsWindow(hostWindow))
        return nullptr;
    takeDpiAwarenessOf(hostWindow);
    const HWND drawingWindow = createDrawingWindow(hostWindow);
    if (!drawingWindow)
        return nullptr;
    GLFWwindow* attached = glfwWrapNativeWindow(drawingWindow, nullptr);
    if (!attached) {
        ::DestroyWindow(drawingWindow);
        return nullptr;
    }
    return new PreviewAttachment(host, drawingWindow, attached);
}

void PreviewAttachment::followHostSize()
{
    const HWND drawingWindow = static_cast<HWND>(drawingWindow_);
    RECT area {};
    RECT drawn {};
    if (!::GetClientRect(reinterpret_cast<HWND>(host_), &area) || !::GetClientRect(drawingWindow, &drawn))
        return;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width == drawn.right - drawn.left && height == drawn.bottom - drawn.top)
        return;
    // Sent, not posted: WM_SIZE reaches GLFW's procedure, and with it the
    // size callback, before SetWindowPos returns.
    ::SetWindowPos(drawingWindow, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool PreviewAttachment::hostEnabled() const
{
    return nativeWindowEnabled(host_);
}

bool PreviewAttachment::drawingWindowExists() const
{
    // Not IsWindowEnabled: the drawing window is disabled from the start.
    return ::IsWindow(static_cast<HWND>(drawingWindow_)) != FALSE;
}

}  // namespace platform
