// The Win32 platform layer against the real system (Wine under Xvfb).
#include "platform/platform.h"
#include "platform/win32_glfw_wrap.h"
#include "platform/win32_test_window.h"
#include "platform/win32_wgl_answer.h"

#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testwin::TestWindow;

// Turns a window handle into the value the platform functions take, so the tests below can hand
// them windows made with Win32 calls.
platform::NativeWindow toNative(HWND window)
{
    return reinterpret_cast<platform::NativeWindow>(window);
}

// ---------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------

// The one box that showMessageBox shows, read and closed by a second thread
// while this one waits inside it.
testwin::MessageBoxSeen showAndDismiss(const char* text, const char* caption, platform::MessageIcon icon)
{
    // showMessageBox does not return until its box is closed, so the watcher has to be running
    // first; it is given this thread's id so that it looks at the boxes this thread shows.
    testwin::MessageBoxWatcher watcher(::GetCurrentThreadId());
    platform::showMessageBox(text, caption, icon);
    // stop hands back every box seen while watching; when none was seen, a default MessageBoxSeen
    // is returned instead of reading front() of an empty vector, so the caller's checks fail
    // plainly.
    const std::vector<testwin::MessageBoxSeen> boxes = watcher.stop();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? testwin::MessageBoxSeen {} : boxes.front();
}

// Each case checks the caption, no owner window, the text, the icon against the system icon of
// that kind, and a single button labelled OK.
TEST(Win32MessageBox, ShowsTextCaptionAndIconWithoutOwnerAndOneOkButton)
{
    struct Case {
        platform::MessageIcon icon;
        LPCSTR systemIcon;
        const char* caption;
    };
    const Case cases[] = {
        {platform::MessageIcon::Information, IDI_INFORMATION, "Debug"},
        {platform::MessageIcon::Exclamation, IDI_EXCLAMATION, "Error!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const testwin::MessageBoxSeen seen = showAndDismiss("Failed to open window", c.caption, c.icon);
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_EQ(seen.owner, nullptr);
        EXPECT_EQ(seen.text, "Failed to open window");
        // LoadIconA with a null instance gives the shared system icon, so comparing handles shows
        // the box shows that exact icon.
        EXPECT_EQ(seen.icon, ::LoadIconA(nullptr, c.systemIcon));
        EXPECT_EQ(seen.buttonCount, 1);
        EXPECT_EQ(seen.buttonText, "OK");
    }
}

// ---------------------------------------------------------------------------
// Instance marker
// ---------------------------------------------------------------------------

std::string uniqueMarkerName(const char* purpose)
{
    // The process id in the name keeps two test runs, or a screensaver already running, from
    // holding the same name.
    return std::string("QuendralTestMarker-") + purpose + "-" + std::to_string(::GetCurrentProcessId());
}

std::wstring widen(const std::string& text)
{
    // Copies each char into a wchar_t, which is enough for the ASCII names built by
    // uniqueMarkerName.
    return std::wstring(text.begin(), text.end());
}

TEST(Win32InstanceMarker, FirstHolderWinsAndTheMarkerIsANamedEvent)
{
    const std::string name = uniqueMarkerName("event");
    // The first call takes the name; the next two are refused, and the third shows the refused
    // second call left the marker held.
    EXPECT_TRUE(platform::acquireInstanceMarker(name.c_str()));
    EXPECT_FALSE(platform::acquireInstanceMarker(name.c_str())) << "the name is held now";
    EXPECT_FALSE(platform::acquireInstanceMarker(name.c_str())) << "a refused try must not give it up";

    // SYNCHRONIZE is the right needed to wait on the event; a wait of 0 ms that ends in
    // WAIT_TIMEOUT means it is not signalled.
    HANDLE event = ::OpenEventW(SYNCHRONIZE, FALSE, widen(name).c_str());
    EXPECT_NE(event, nullptr) << "other instances look for an event object of that name";
    if (event) {
        EXPECT_EQ(::WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "never signalled";
        ::CloseHandle(event);
    }

    // A different name is held on its own, so markers are per name and not one per process.
    EXPECT_TRUE(platform::acquireInstanceMarker(uniqueMarkerName("other").c_str()));
}

TEST(Win32InstanceMarker, NameTakenByAnotherKindOfObjectCountsAsOnlyInstance)
{
    // CreateEventW fails with ERROR_INVALID_HANDLE here, which is not the
    // "already exists" answer that marks a running instance.
    const std::string name = uniqueMarkerName("mutex");
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, widen(name).c_str());
    ASSERT_NE(mutex, nullptr);
    // The mutex is closed only after the call, so the name stays taken by it while the marker is
    // tried.
    EXPECT_TRUE(platform::acquireInstanceMarker(name.c_str()));
    ::CloseHandle(mutex);
}

// ---------------------------------------------------------------------------
// Native windows
// ---------------------------------------------------------------------------

TEST(Win32NativeWindow, ClientSizeOfThePreviewArea)
{
    // A visible child with no frame, so its client area is the full 152 × 112 it was made with.
    TestWindow dialog(WS_OVERLAPPEDWINDOW, 0, 400, 300);
    TestWindow preview(WS_CHILD | WS_VISIBLE, 0, 152, 112, dialog.handle());
    ASSERT_NE(preview.handle(), nullptr);

    int width = -1;
    int height = -1;
    ASSERT_TRUE(platform::nativeWindowClientSize(toNative(preview.handle()), &width, &height));
    EXPECT_EQ(width, 152);
    EXPECT_EQ(height, 112);

    // A framed window: the client area, not the outer size.
    RECT client {};
    ::GetClientRect(dialog.handle(), &client);
    // WS_OVERLAPPEDWINDOW adds a caption and borders, so the client area reported must be
    // GetClientRect's and narrower than the 400 outer width.
    ASSERT_TRUE(platform::nativeWindowClientSize(toNative(dialog.handle()), &width, &height));
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
    EXPECT_LT(width, 400);
}

TEST(Win32NativeWindow, NoWindowGivesNoSizeAndLeavesTheOutputs)
{
    // The handle is kept after the scope ends and the TestWindow is gone, giving a value that once
    // named a window.
    HWND destroyed = nullptr;
    {
        TestWindow gone(WS_POPUP, 0, 50, 50);
        destroyed = gone.handle();
    }
    for (HWND handle : {static_cast<HWND>(nullptr), destroyed}) {
        int width = 7;
        int height = 9;
        // The outputs start at 7 and 9 so that any write on failure would show.
        EXPECT_FALSE(platform::nativeWindowClientSize(toNative(handle), &width, &height));
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 9);
    }
}

TEST(Win32NativeWindow, EnabledUntilDisabledOrDestroyed)
{
    TestWindow dialog(WS_OVERLAPPEDWINDOW, 0, 400, 300);
    // The temporary TestWindow ends with the full expression, so only its stale handle is left.
    HWND preview = TestWindow(WS_POPUP, 0, 10, 10).handle();  // destroyed at once
    EXPECT_FALSE(platform::nativeWindowEnabled(toNative(preview)));
    EXPECT_FALSE(platform::nativeWindowEnabled(0));

    // The answer follows EnableWindow both ways and turns false once the window is destroyed.
    EXPECT_TRUE(platform::nativeWindowEnabled(toNative(dialog.handle())));
    ::EnableWindow(dialog.handle(), FALSE);
    EXPECT_FALSE(platform::nativeWindowEnabled(toNative(dialog.handle())));
    ::EnableWindow(dialog.handle(), TRUE);
    EXPECT_TRUE(platform::nativeWindowEnabled(toNative(dialog.handle())));
    ::DestroyWindow(dialog.handle());
    EXPECT_FALSE(platform::nativeWindowEnabled(toNative(dialog.handle())));
}

// ---------------------------------------------------------------------------
// Preview attachment and GL lookup (need GLFW and a display)
// ---------------------------------------------------------------------------

class Win32WithGlfw : public ::testing::Test {
protected:
    // GLFW takes a plain function pointer as its error callback, so the code goes into a static
    // member that the assertion messages then print.
    static void rememberError(int code, const char* /*description*/) { lastError = code; }

    void SetUp() override
    {
        lastError = 0;
        // Set before glfwInit so that a failure inside init is also recorded.
        glfwSetErrorCallback(rememberError);
        ASSERT_TRUE(glfwInit());
        // Window hints are global GLFW state; resetting them keeps hints set by an earlier test
        // from reaching this one.
        glfwDefaultWindowHints();
    }
    void TearDown() override { glfwTerminate(); }

    static int lastError;
};

int Win32WithGlfw::lastError = 0;

// A host dialog with a 152 × 112 preview area, and our attachment to it.
struct AttachedPreview {
    // The fields are built in declaration order: the dialog first, the preview from its handle,
    // then the attachment from the preview's handle. Reordering the fields would hand the
    // constructors handles not yet made.
    AttachedPreview()
        : dialog(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 400, 300),
          preview(WS_CHILD | WS_VISIBLE, 0, 152, 112, dialog.handle()),
          attachment(platform::PreviewAttachment::attach(toNative(preview.handle())))
    {
    }

    TestWindow dialog;
    TestWindow preview;
    std::unique_ptr<platform::PreviewAttachment> attachment;
};

TEST_F(Win32WithGlfw, AttachPreviewWindowDrawsInAChildOverThePreviewArea)
{
    AttachedPreview attached;
    const TestWindow& preview = attached.preview;
    platform::PreviewAttachment* attachment = attached.attachment.get();
    ASSERT_NE(attachment, nullptr) << "GLFW error " << lastError;
    GLFWwindow* window = attachment->window();
    ASSERT_NE(window, nullptr);
    // The drawing window has an OpenGL context, unlike the preview area it sits in.
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_CLIENT_API), GLFW_OPENGL_API);
    const HWND drawn = glfwGetWin32Window(window);
    EXPECT_NE(drawn, preview.handle());
    // GLFW's window is a new child of the preview area, not the preview area itself.
    EXPECT_EQ(::GetParent(drawn), preview.handle());
    RECT area {};
    ::GetWindowRect(drawn, &area);
    ::MapWindowPoints(nullptr, preview.handle(), reinterpret_cast<POINT*>(&area), 2);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 152);
    EXPECT_EQ(area.bottom, 112);
    // A disabled child passes mouse input on to its parent, so the host still gets the clicks.
    EXPECT_FALSE(::IsWindowEnabled(drawn)) << "clicks on the preview stay with the host";

    // The preview area itself is not touched.
    EXPECT_EQ(testwin::currentWindowProc(preview.handle()), &testwin::testWindowProc);
    EXPECT_TRUE(testwin::answersPing(preview.handle()));
    EXPECT_EQ(::GetPropW(preview.handle(), L"GLFW"), nullptr);

    // Destroying our window leaves the host's preview area in place.
    glfwDestroyWindow(window);
    EXPECT_TRUE(::IsWindow(preview.handle()));
}

TEST_F(Win32WithGlfw, DrawingWindowFollowsThePreviewAreaSize)
{
    AttachedPreview attached;
    const TestWindow& preview = attached.preview;
    platform::PreviewAttachment* attachment = attached.attachment.get();
    ASSERT_NE(attachment, nullptr) << "GLFW error " << lastError;
    GLFWwindow* window = attachment->window();
    // Statics because a GLFW size callback is a function pointer and the lambda cannot capture
    // locals.
    static int reportedWidth;
    static int reportedHeight;
    reportedWidth = reportedHeight = 0;
    glfwSetWindowSizeCallback(window, [](GLFWwindow*, int width, int height) {
        reportedWidth = width;
        reportedHeight = height;
    });

    // Sizes agree right after attach, so following them sends no size event.
    attachment->followHostSize();
    EXPECT_EQ(reportedWidth, 0) << "no event while the sizes agree";

    ::SetWindowPos(preview.handle(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // After the host resizes the area to 200 × 150, followHostSize resizes the drawing window
    // before it returns, and the framebuffer matches.
    attachment->followHostSize();
    EXPECT_EQ(reportedWidth, 200) << "reported before the call returns";
    EXPECT_EQ(reportedHeight, 150);
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    EXPECT_EQ(width, 200);
    EXPECT_EQ(height, 150);

    // Once the host has destroyed its window, with our child in it, there
    // is nothing left to follow.
    ::DestroyWindow(preview.handle());
    // The destroyed preview took our child with it; the call changes nothing, and the last
    // reported width stays 200.
    attachment->followHostSize();
    EXPECT_EQ(reportedWidth, 200);
    glfwDestroyWindow(window);
}

TEST_F(Win32WithGlfw, AttachmentAsksTheHostWhetherItStillWantsThePreview)
{
    AttachedPreview attached;
    const TestWindow& preview = attached.preview;
    platform::PreviewAttachment* attachment = attached.attachment.get();
    ASSERT_NE(attachment, nullptr) << "GLFW error " << lastError;
    // hostEnabled follows the preview area's enabled state, and is false once the area is
    // destroyed.
    EXPECT_TRUE(attachment->hostEnabled());
    ::EnableWindow(preview.handle(), FALSE);
    EXPECT_FALSE(attachment->hostEnabled());
    ::EnableWindow(preview.handle(), TRUE);
    EXPECT_TRUE(attachment->hostEnabled());
    ::DestroyWindow(preview.handle());
    EXPECT_FALSE(attachment->hostEnabled());
    glfwDestroyWindow(attachment->window());
}

// The host's window stays but our drawing window in it is gone: the frame
// loop asks both.
TEST_F(Win32WithGlfw, AttachmentSeesTheDrawingWindowGoWhileTheHostStays)
{
    AttachedPreview attached;
    platform::PreviewAttachment* attachment = attached.attachment.get();
    ASSERT_NE(attachment, nullptr) << "GLFW error " << lastError;
    // Our drawing window is disabled on purpose, yet drawingWindowExists is still true: disabled
    // is not gone.
    EXPECT_TRUE(attachment->drawingWindowExists()) << "disabled, but there";
    ::DestroyWindow(glfwGetWin32Window(attachment->window()));
    EXPECT_FALSE(attachment->drawingWindowExists());
    // The host is still enabled, so hostEnabled alone would miss this; the loop needs both
    // answers.
    EXPECT_TRUE(attachment->hostEnabled());
    glfwDestroyWindow(attachment->window());
}

// Windows 10's DPI awareness functions, looked up at run time as the
// attachment does; all null where this Windows lacks one of them.
struct DpiAwareness {
    DpiAwareness()
    {
        // user32 is already loaded in this process, which makes windows, so GetModuleHandleW finds
        // it without loading it.
        const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
        const auto find = [user32](const char* name) {
            // GetProcAddress gives null for a name user32 does not export; the lambda casts each
            // answer to one generic function-pointer type before the field's own cast.
            return reinterpret_cast<void (*)()>(::GetProcAddress(user32, name));
        };
        ofThread = reinterpret_cast<decltype(ofThread)>(find("GetThreadDpiAwarenessContext"));
        setThread = reinterpret_cast<decltype(setThread)>(find("SetThreadDpiAwarenessContext"));
        ofWindow = reinterpret_cast<decltype(ofWindow)>(find("GetWindowDpiAwarenessContext"));
        equal = reinterpret_cast<decltype(equal)>(find("AreDpiAwarenessContextsEqual"));
    }

    // The test needs all four; a single missing one skips it.
    bool available() const { return ofThread && setThread && ofWindow && equal; }

    DPI_AWARENESS_CONTEXT(WINAPI* ofThread)() = nullptr;
    DPI_AWARENESS_CONTEXT(WINAPI* setThread)(DPI_AWARENESS_CONTEXT) = nullptr;
    DPI_AWARENESS_CONTEXT(WINAPI* ofWindow)(HWND) = nullptr;
    BOOL(WINAPI* equal)(DPI_AWARENESS_CONTEXT, DPI_AWARENESS_CONTEXT) = nullptr;
};

struct DpiCase {
    const char* name;
    DPI_AWARENESS_CONTEXT host;   // the host dialog's awareness
    DPI_AWARENESS_CONTEXT saver;  // the screensaver thread's before it attaches
};

// Lets googletest print a case by its name in failure messages instead of its raw bytes.
void PrintTo(const DpiCase& c, std::ostream* out)
{
    *out << c.name;
}

class Win32PreviewDpiAwareness : public Win32WithGlfw, public ::testing::WithParamInterface<DpiCase> {};

// A host dialog made with another DPI awareness than the screensaver
// thread's: the thread that attaches takes the host's, and the drawing
// window has it.  Wine keeps each window's awareness as Windows does (it
// knows no per-monitor v2: there the screensaver's is v1), but shows
// nothing of how Windows 10 and 11 treat a child of another awareness.
TEST_P(Win32PreviewDpiAwareness, DrawingWindowHasTheHostsAwareness)
{
    const DpiCase& c = GetParam();
    const DpiAwareness dpi;
    if (!dpi.available())
        GTEST_SKIP() << "no per-window DPI awareness on this system";
    const DPI_AWARENESS_CONTEXT before = dpi.ofThread();
    // SetThreadDpiAwarenessContext returns null when it refuses the context, and the case is then
    // skipped.
    if (!dpi.setThread(c.host))
        GTEST_SKIP() << "this system has no such awareness for the host";
    TestWindow dialog(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 400, 300);
    TestWindow preview(WS_CHILD | WS_VISIBLE, 0, 152, 112, dialog.handle());
    // A window keeps the awareness its thread had when it was made.
    EXPECT_TRUE(dpi.equal(dpi.ofWindow(preview.handle()), c.host)) << "the host has the awareness it was made with";
    // Where per-monitor v2 is refused, per-monitor v1 stands in for it; other refusals leave the
    // thread as it was, which the next assertion checks.
    if (!dpi.setThread(c.saver) && c.saver == DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) {
        ASSERT_TRUE(dpi.setThread(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE));
    }
    // Without a difference between thread and host, the test would prove nothing about the
    // attachment taking the host's awareness.
    ASSERT_FALSE(dpi.equal(dpi.ofThread(), c.host)) << "the thread's awareness differs from the host's";

    const std::unique_ptr<platform::PreviewAttachment> attachment(
        platform::PreviewAttachment::attach(toNative(preview.handle())));
    ASSERT_NE(attachment, nullptr) << "GLFW error " << lastError;
    const HWND drawn = glfwGetWin32Window(attachment->window());
    // The drawing window gets the host's awareness, and the thread keeps it after attaching.
    EXPECT_TRUE(dpi.equal(dpi.ofWindow(drawn), c.host)) << "the drawing window has its parent's awareness";
    EXPECT_TRUE(dpi.equal(dpi.ofThread(), c.host)) << "the thread keeps the host's awareness";
    glfwDestroyWindow(attachment->window());
    dpi.setThread(before);
}

// Two hosts less aware than a v2 thread and two per-monitor hosts under an unaware thread.
INSTANTIATE_TEST_SUITE_P(
    HostAwareness, Win32PreviewDpiAwareness,
    ::testing::Values(
        DpiCase {"unaware host", DPI_AWARENESS_CONTEXT_UNAWARE, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2},
        DpiCase {"system-aware host", DPI_AWARENESS_CONTEXT_SYSTEM_AWARE, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2},
        DpiCase {"per-monitor host, unaware thread", DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE,
                 DPI_AWARENESS_CONTEXT_UNAWARE},
        DpiCase {"per-monitor v2 host, unaware thread", DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2,
                 DPI_AWARENESS_CONTEXT_UNAWARE}),
    [](const ::testing::TestParamInfo<DpiCase>& info) {
        // Test names may hold only letters, digits and underscores; for instance "unaware host"
        // becomes "unaware_host" and "per-monitor v2 host, unaware thread" becomes
        // "per_monitor_v2_host__unaware_thread".
        std::string name = info.param.name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST_F(Win32WithGlfw, AttachPreviewWindowRefusesAHandleThatIsNoWindow)
{
    // 0 and 1234 are used as handles that name no window here.
    EXPECT_EQ(platform::PreviewAttachment::attach(0), nullptr);
    EXPECT_EQ(platform::PreviewAttachment::attach(1234), nullptr);
}

// wglGetProcAddress's small failure values are no addresses.
TEST(Win32GlLookup, SmallAnswersOfWglGetProcAddressCountAsNull)
{
    // The answers -1, 0, 1, 2 and 3 are failure values; their neighbours -2 and 4 and the far
    // values 0x10000, INTPTR_MAX and INTPTR_MIN are not.
    for (intptr_t answer : {intptr_t(-1), intptr_t(0), intptr_t(1), intptr_t(2), intptr_t(3)})
        EXPECT_TRUE(isWglFailureValue(answer)) << answer;
    for (intptr_t answer : {intptr_t(-2), intptr_t(4), intptr_t(0x10000), INTPTR_MAX, INTPTR_MIN})
        EXPECT_FALSE(isWglFailureValue(answer)) << answer;
}

TEST_F(Win32WithGlfw, GlLookupFindsCoreFunctionsInTheLibraryAndNewerOnesInTheContext)
{
    // A hidden window only to own a context that lookups can be made in.
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(32, 32, "QuendralTest", nullptr, nullptr);
    ASSERT_NE(window, nullptr) << "GLFW error " << lastError;
    // contextProcAddress answers for the current context, so one must be current first.
    glfwMakeContextCurrent(window);

    void* library = platform::openGlLibrary();
    ASSERT_NE(library, nullptr);
    // OpenGL 1.0 and 1.1 come from the library's exports, not from the context.
    EXPECT_NE(platform::librarySymbol(library, "glCullFace"), nullptr);
    // The functions of OpenGL 1.0 and 1.1 are found only as library exports, while newer ones come
    // only from the context.
    EXPECT_EQ(platform::contextProcAddress("glCullFace"), nullptr);
    // OpenGL 2.0 and later come from the context only.
    EXPECT_NE(platform::contextProcAddress("glCreateShader"), nullptr);
    EXPECT_EQ(platform::librarySymbol(library, "glCreateShader"), nullptr);
    EXPECT_EQ(platform::contextProcAddress("glQuendralNoSuchFunction"), nullptr);
    // A null library handle gives a null symbol.
    EXPECT_EQ(platform::librarySymbol(nullptr, "glCullFace"), nullptr);

    // The addresses stay good after the handle is given back: the context
    // holds the library.
    using GetString = const unsigned char*(APIENTRY*)(unsigned int);
    // The address is taken before the handle is closed, and is then called after it.
    const auto getString = reinterpret_cast<GetString>(platform::librarySymbol(library, "glGetString"));
    platform::closeGlLibrary(library);
    // Closing a null handle is accepted.
    platform::closeGlLibrary(nullptr);
    ASSERT_NE(getString, nullptr);
    // The version string starts with the major number, so a first character of at least '2' means
    // OpenGL 2 or later.
    const unsigned char* version = getString(0x1F02);  // GL_VERSION
    ASSERT_NE(version, nullptr);
    EXPECT_GE(version[0], '2') << reinterpret_cast<const char*>(version);

    // The context is made not current before its window is destroyed.
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window);
}

}  // namespace
