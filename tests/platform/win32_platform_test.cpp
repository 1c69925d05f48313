// The Win32 platform layer against the real system (Wine under Xvfb).
#include "platform/platform.h"
#include "platform/win32_glfw_wrap.h"
#include "platform/win32_test_window.h"
#include "platform/win32_wgl_answer.h"

#define GLFW_EXPOSE_NATIVE_WIN32
#include <GLFW/glfw3native.h>

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testwin::TestWindow;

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
    testwin::MessageBoxWatcher watcher(::GetCurrentThreadId());
    platform::showMessageBox(text, caption, icon);
    const std::vector<testwin::MessageBoxSeen> boxes = watcher.stop();
    EXPECT_EQ(boxes.size(), 1u);
    return boxes.empty() ? testwin::MessageBoxSeen {} : boxes.front();
}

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
    return std::string("QuendralTestMarker-") + purpose + "-" + std::to_string(::GetCurrentProcessId());
}

std::wstring widen(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

TEST(Win32InstanceMarker, FirstHolderWinsAndTheMarkerIsANamedEvent)
{
    const std::string name = uniqueMarkerName("event");
    EXPECT_TRUE(platform::acquireInstanceMarker(name.c_str()));
    EXPECT_FALSE(platform::acquireInstanceMarker(name.c_str())) << "the name is held now";
    EXPECT_FALSE(platform::acquireInstanceMarker(name.c_str())) << "a refused try must not give it up";

    HANDLE event = ::OpenEventW(SYNCHRONIZE, FALSE, widen(name).c_str());
    EXPECT_NE(event, nullptr) << "other instances look for an event object of that name";
    if (event) {
        EXPECT_EQ(::WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "never signalled";
        ::CloseHandle(event);
    }

    EXPECT_TRUE(platform::acquireInstanceMarker(uniqueMarkerName("other").c_str()));
}

TEST(Win32InstanceMarker, NameTakenByAnotherKindOfObjectCountsAsOnlyInstance)
{
    // CreateEventW fails with ERROR_INVALID_HANDLE here, which is not the
    // "already exists" answer that marks a running instance.
    const std::string name = uniqueMarkerName("mutex");
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, widen(name).c_str());
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(platform::acquireInstanceMarker(name.c_str()));
    ::CloseHandle(mutex);
}

// ---------------------------------------------------------------------------
// Native windows
// ---------------------------------------------------------------------------

TEST(Win32NativeWindow, ClientSizeOfThePreviewArea)
{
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
    ASSERT_TRUE(platform::nativeWindowClientSize(toNative(dialog.handle()), &width, &height));
    EXPECT_EQ(width, client.right);
    EXPECT_EQ(height, client.bottom);
    EXPECT_LT(width, 400);
}

TEST(Win32NativeWindow, NoWindowGivesNoSizeAndLeavesTheOutputs)
{
    HWND destroyed = nullptr;
    {
        TestWindow gone(WS_POPUP, 0, 50, 50);
        destroyed = gone.handle();
    }
    for (HWND handle : {static_cast<HWND>(nullptr), destroyed}) {
        int width = 7;
        int height = 9;
        EXPECT_FALSE(platform::nativeWindowClientSize(toNative(handle), &width, &height));
        EXPECT_EQ(width, 7);
        EXPECT_EQ(height, 9);
    }
}

TEST(Win32NativeWindow, EnabledUntilDisabledOrDestroyed)
{
    TestWindow dialog(WS_OVERLAPPEDWINDOW, 0, 400, 300);
    HWND preview = TestWindow(WS_POPUP, 0, 10, 10).handle();  // destroyed at once
    EXPECT_FALSE(platform::nativeWindowEnabled(toNative(preview)));
    EXPECT_FALSE(platform::nativeWindowEnabled(0));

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
    static void rememberError(int code, const char* /*description*/) { lastError = code; }

    void SetUp() override
    {
        lastError = 0;
        glfwSetErrorCallback(rememberError);
        ASSERT_TRUE(glfwInit());
        glfwDefaultWindowHints();
    }
    void TearDown() override { glfwTerminate(); }

    static int lastError;
};

int Win32WithGlfw::lastError = 0;

// A host dialog with a 152 × 112 preview area, and our attachment to it.
struct AttachedPreview {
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
    EXPECT_EQ(glfwGetWindowAttrib(window, GLFW_CLIENT_API), GLFW_OPENGL_API);
    const HWND drawn = glfwGetWin32Window(window);
    EXPECT_NE(drawn, preview.handle());
    EXPECT_EQ(::GetParent(drawn), preview.handle());
    RECT area {};
    ::GetWindowRect(drawn, &area);
    ::MapWindowPoints(nullptr, preview.handle(), reinterpret_cast<POINT*>(&area), 2);
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 152);
    EXPECT_EQ(area.bottom, 112);
    EXPECT_FALSE(::IsWindowEnabled(drawn)) << "clicks on the preview stay with the host";

    // The preview area itself is not touched.
    EXPECT_EQ(testwin::currentWindowProc(preview.handle()), &testwin::testWindowProc);
    EXPECT_TRUE(testwin::answersPing(preview.handle()));
    EXPECT_EQ(::GetPropW(preview.handle(), L"GLFW"), nullptr);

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
    static int reportedWidth;
    static int reportedHeight;
    reportedWidth = reportedHeight = 0;
    glfwSetWindowSizeCallback(window, [](GLFWwindow*, int width, int height) {
        reportedWidth = width;
        reportedHeight = height;
    });

    attachment->followHostSize();
    EXPECT_EQ(reportedWidth, 0) << "no event while the sizes agree";

    ::SetWindowPos(preview.handle(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    EXPECT_TRUE(attachment->drawingWindowExists()) << "disabled, but there";
    ::DestroyWindow(glfwGetWin32Window(attachment->window()));
    EXPECT_FALSE(attachment->drawingWindowExists());
    EXPECT_TRUE(attachment->hostEnabled());
    glfwDestroyWindow(attachment->window());
}

TEST_F(Win32WithGlfw, AttachPreviewWindowRefusesAHandleThatIsNoWindow)
{
    EXPECT_EQ(platform::PreviewAttachment::attach(0), nullptr);
    EXPECT_EQ(platform::PreviewAttachment::attach(1234), nullptr);
}

// wglGetProcAddress's small failure values are no addresses.
TEST(Win32GlLookup, SmallAnswersOfWglGetProcAddressCountAsNull)
{
    for (intptr_t answer : {intptr_t(-1), intptr_t(0), intptr_t(1), intptr_t(2), intptr_t(3)})
        EXPECT_TRUE(isWglFailureValue(answer)) << answer;
    for (intptr_t answer : {intptr_t(-2), intptr_t(4), intptr_t(0x10000), INTPTR_MAX, INTPTR_MIN})
        EXPECT_FALSE(isWglFailureValue(answer)) << answer;
}

TEST_F(Win32WithGlfw, GlLookupFindsCoreFunctionsInTheLibraryAndNewerOnesInTheContext)
{
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(32, 32, "QuendralTest", nullptr, nullptr);
    ASSERT_NE(window, nullptr) << "GLFW error " << lastError;
    glfwMakeContextCurrent(window);

    void* library = platform::openGlLibrary();
    ASSERT_NE(library, nullptr);
    // OpenGL 1.0 and 1.1 come from the library's exports, not from the context.
    EXPECT_NE(platform::librarySymbol(library, "glCullFace"), nullptr);
    EXPECT_EQ(platform::contextProcAddress("glCullFace"), nullptr);
    // OpenGL 2.0 and later come from the context only.
    EXPECT_NE(platform::contextProcAddress("glCreateShader"), nullptr);
    EXPECT_EQ(platform::librarySymbol(library, "glCreateShader"), nullptr);
    EXPECT_EQ(platform::contextProcAddress("glQuendralNoSuchFunction"), nullptr);
    EXPECT_EQ(platform::librarySymbol(nullptr, "glCullFace"), nullptr);

    // The addresses stay good after the handle is given back: the context
    // holds the library.
    using GetString = const unsigned char*(APIENTRY*)(unsigned int);
    const auto getString = reinterpret_cast<GetString>(platform::librarySymbol(library, "glGetString"));
    platform::closeGlLibrary(library);
    platform::closeGlLibrary(nullptr);
    ASSERT_NE(getString, nullptr);
    const unsigned char* version = getString(0x1F02);  // GL_VERSION
    ASSERT_NE(version, nullptr);
    EXPECT_GE(version[0], '2') << reinterpret_cast<const char*>(version);

    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(window);
}

}  // namespace
