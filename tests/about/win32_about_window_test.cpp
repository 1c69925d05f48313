// The About window's two failures, made real under Wine: its class name
// already taken by a class of the test (registration fails), and a window
// that is refused at creation, by that class's procedure or by a hook of the
// test.  Each failure shows "Error!" boxes with the exclamation icon, which
// a second thread reads and closes; after "Window Creation Failed!" the
// constructor returns at once instead of waiting for messages of a window
// that does not exist.
#include "about/about_window.h"
#include "platform/win32_test_window.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

const char* const kClassName = "TorvaneWindowClass";

// A procedure of the test's own class of that name: its window refuses to
// be made.
LRESULT CALLBACK refuseCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        return FALSE;
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// A procedure of the test's own class of that name: its window is made and
// ends the message loop at once.
LRESULT CALLBACK quitOnCreation(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        ::PostQuitMessage(0);
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// While it lives, the test's class of that name is registered for the
// program's module, as a second registration would find it.  Its window, if
// one was made, goes with it.
class TakenClassName {
public:
    explicit TakenClassName(WNDPROC procedure)
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kClassName;
        registered_ = ::RegisterClassA(&windowClass) != 0;
    }
    ~TakenClassName()
    {
        // A class is only given up once its windows are gone.
        if (HWND window = testwin::findThreadWindow(::GetCurrentThreadId(), kClassName, "About"))
            ::DestroyWindow(window);
        ::UnregisterClassA(kClassName, ::GetModuleHandleA(nullptr));
    }
    TakenClassName(const TakenClassName&) = delete;
    TakenClassName& operator=(const TakenClassName&) = delete;

    bool registered() const { return registered_; }

private:
    bool registered_ = false;
};

// While it lives, windows of the About class are refused at creation on
// this thread; every other window (a message box) is made.
class RefuseAboutWindows {
public:
    RefuseAboutWindows() : hook_(::SetWindowsHookExA(WH_CBT, refuse, nullptr, ::GetCurrentThreadId())) {}
    ~RefuseAboutWindows()
    {
        if (hook_)
            ::UnhookWindowsHookEx(hook_);
    }
    RefuseAboutWindows(const RefuseAboutWindows&) = delete;
    RefuseAboutWindows& operator=(const RefuseAboutWindows&) = delete;

    bool installed() const { return hook_ != nullptr; }

private:
    static LRESULT CALLBACK refuse(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HCBT_CREATEWND) {
            char className[64] = {};
            ::GetClassNameA(reinterpret_cast<HWND>(wParam), className, sizeof className);
            if (lstrcmpA(className, kClassName) == 0)
                return 1;
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }

    HHOOK hook_;
};

struct AboutRun {
    std::vector<testwin::MessageBoxSeen> boxes;
    bool leftWaiting = false;  // the constructor had to be ended with a quit message
};

// Creates the About window with the test program's module; a second thread
// closes its message boxes.  A constructor still running 10 seconds later
// (inside its message loop) is ended with a quit message and said to have
// been left waiting.
AboutRun runAboutWindow()
{
    AboutRun run;
    const DWORD thread = ::GetCurrentThreadId();
    testwin::MessageBoxWatcher watcher(thread);
    std::mutex mutex;
    std::condition_variable returned;
    bool done = false;
    std::thread rescuer([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!returned.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
            run.leftWaiting = true;
            ::PostThreadMessageA(thread, WM_QUIT, 0, 0);
        }
    });
    new AboutWindow(::GetModuleHandleA(nullptr), SW_SHOWNORMAL);
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    returned.notify_one();
    rescuer.join();
    run.boxes = watcher.stop();
    return run;
}

void expectErrorBox(const testwin::MessageBoxSeen& seen, const char* text)
{
    EXPECT_EQ(seen.caption, "Error!");
    EXPECT_EQ(seen.text, text);
    EXPECT_EQ(seen.icon, ::LoadIconA(nullptr, IDI_EXCLAMATION)) << "the exclamation icon";
    EXPECT_EQ(seen.owner, nullptr);
    EXPECT_EQ(seen.buttonCount, 1);
    EXPECT_EQ(seen.buttonText, "OK");
}

}  // namespace

// The class name is taken: registration fails, and the test's class decides
// whether the window is then made.
struct TakenNameCase {
    const char* name;
    WNDPROC procedure;
    std::vector<std::string> messages;
};

class AboutWindowTakenClassName : public ::testing::TestWithParam<TakenNameCase> {};

TEST_P(AboutWindowTakenClassName, RegistrationFailureIsShownAndConstructionGoesOn)
{
    const TakenNameCase& c = GetParam();
    TakenClassName taken(c.procedure);
    ASSERT_TRUE(taken.registered());
    const AboutRun run = runAboutWindow();
    ASSERT_EQ(run.boxes.size(), c.messages.size());
    for (size_t i = 0; i < c.messages.size(); ++i)
        expectErrorBox(run.boxes[i], c.messages[i].c_str());
    EXPECT_FALSE(run.leftWaiting) << "the loop was to end by the window of the test's class, or not be entered";
}

INSTANTIATE_TEST_SUITE_P(
    Windows, AboutWindowTakenClassName,
    ::testing::Values(TakenNameCase {"WindowOpens", quitOnCreation, {"Window Registration Failed!"}},
                      TakenNameCase {"WindowRefused", refuseCreation,
                                     {"Window Registration Failed!", "Window Creation Failed!"}}),
    [](const ::testing::TestParamInfo<TakenNameCase>& info) { return std::string(info.param.name); });

TEST(AboutWindowFailures, CreationFailureIsShownAndTheConstructorReturnsAtOnce)
{
    RefuseAboutWindows refuse;
    ASSERT_TRUE(refuse.installed());
    const AboutRun run = runAboutWindow();
    ::UnregisterClassA(kClassName, ::GetModuleHandleA(nullptr));
    ASSERT_EQ(run.boxes.size(), 1u) << "the registration succeeds";
    expectErrorBox(run.boxes[0], "Window Creation Failed!");
    EXPECT_FALSE(run.leftWaiting) << "the constructor waited for messages of a window that does not exist";
}
