// Native windows for the Win32 tests: a window class of the test process
// whose procedure answers one private message, so that a test can tell
// whether a window's messages still reach it; and a watcher that reads and
// closes the message boxes a thread shows.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace testwin {

// The private message and the answer only testWindowProc gives to it.
constexpr UINT kPingMessage = WM_APP + 17;
constexpr LRESULT kPingAnswer = 0x5157;

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// A window of the test class, destroyed with the object unless it is gone
// already.  `parent` is needed for WS_CHILD.
class TestWindow {
public:
    TestWindow(DWORD style, DWORD exStyle, int width, int height, HWND parent = nullptr);
    ~TestWindow();
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND handle() const { return handle_; }

private:
    HWND handle_;
};

// True when the window's messages reach testWindowProc.
bool answersPing(HWND window);

// The window procedure stored in the window, read pointer-sized.
WNDPROC currentWindowProc(HWND window);

// A top-level window of the given thread with this class name and title (any
// title when `title` is null), or null when it has none.
HWND findThreadWindow(DWORD threadId, const char* className, const char* title);

// What a message box showed, read from its controls.
struct MessageBoxSeen {
    std::string caption;
    HWND owner = nullptr;
    std::string text;
    HICON icon = nullptr;
    int buttonCount = 0;
    std::string buttonText;  // of the last visible button
};

// Watches a thread for message boxes from a second thread while the first
// one waits inside them: each box that appears is read and closed with its
// OK button, in the order they came.
class MessageBoxWatcher {
public:
    explicit MessageBoxWatcher(DWORD threadId);
    ~MessageBoxWatcher();
    MessageBoxWatcher(const MessageBoxWatcher&) = delete;
    MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;

    // Stops watching and gives the boxes seen.  A box shown by a call that
    // has returned has been seen.
    std::vector<MessageBoxSeen> stop();

private:
    void watch();

    DWORD threadId_;
    std::atomic<bool> stopping_ {false};
    std::vector<MessageBoxSeen> seen_;
    std::thread thread_;
};

}  // namespace testwin
