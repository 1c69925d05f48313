/*
 * Registers one window class whose procedure answers a private ping, wraps windows of that class
 * for tests, and watches another thread for message boxes. The first TestWindow registers the
 * class through testClassName, and answersPing then tells whether the window still routes messages
 * to testWindowProc. A MessageBoxWatcher starts watch on its own thread when it is built. That
 * thread polls the watched thread's top-level dialogs, reads each visible one through
 * readMessageBoxControl, records it, posts an OK click and waits for the box to go. It keeps doing
 * this until stop sets the flag and joins, and seen_ is returned only after that join.
 */
#include "platform/win32_test_window.h"

namespace testwin {

namespace {

const wchar_t* testClassName()
{
    // The lambda is the initializer of a function-local static, so the language runs it once per
    // process, even if first calls race, and every later call returns the stored name.
    static const wchar_t* name = [] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = testWindowProc;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.lpszClassName = L"QuendralTestWindow";
        ::RegisterClassExW(&windowClass);
        return L"QuendralTestWindow";
    }();
    return name;
}

// Carries the criteria into matchThreadWindow through the LPARAM and carries the match back out;
// found stays null when no window matches.
struct ThreadWindowSearch {
    const char* className;
    const char* title;
    HWND found;
};

// A window's class name, and its text on request.  Reading the text of a
// window of this process sends it WM_GETTEXT, which waits for the window's
// thread: a watcher reads only the texts of the windows it wants, whose
// thread is then inside a message box and answers.
struct WindowNames {
    // Class names longer than 63 characters are cut to fit the buffer; both buffers start zeroed,
    // so text that was never read is an empty string.
    explicit WindowNames(HWND window) : window(window) { ::GetClassNameA(window, className, sizeof className); }
    const char* readText()
    {
        ::GetWindowTextA(window, text, sizeof text);
        return text;
    }
    HWND window;
    char className[64] = {};
    char text[256] = {};
};

// EnumChildWindows calls this for each descendant of a box, and returning TRUE keeps it going
// through all of them. A Static control with the icon style gives the icon. Any other Static
// control with text gives the message text, and the last one seen wins. Each visible Button is
// counted, so buttonText ends as the text of the last one.
BOOL CALLBACK readMessageBoxControl(HWND control, LPARAM seenAddress)
{
    auto* seen = reinterpret_cast<MessageBoxSeen*>(seenAddress);
    WindowNames names(control);
    names.readText();
    const LONG style = ::GetWindowLongW(control, GWL_STYLE);
    if (lstrcmpiA(names.className, "Static") == 0) {
        if ((style & SS_TYPEMASK) == SS_ICON)
            seen->icon = reinterpret_cast<HICON>(::SendMessageW(control, STM_GETICON, 0, 0));
        else if (names.text[0])
            seen->text = names.text;
    } else if (lstrcmpiA(names.className, "Button") == 0 && (style & WS_VISIBLE)) {
        ++seen->buttonCount;
        seen->buttonText = names.text;
    }
    return TRUE;
}

// Returning FALSE at the first match stops EnumThreadWindows, so the first window in enumeration
// order wins. The title is read only once the class has matched, as the note on WindowNames
// requires.
BOOL CALLBACK matchThreadWindow(HWND window, LPARAM searchAddress)
{
    auto* search = reinterpret_cast<ThreadWindowSearch*>(searchAddress);
    WindowNames names(window);
    if (lstrcmpA(names.className, search->className) == 0 &&
        (!search->title || lstrcmpA(names.readText(), search->title) == 0)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

LRESULT CALLBACK testWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kPingMessage)
        return kPingAnswer;
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TestWindow::TestWindow(DWORD style, DWORD exStyle, int width, int height, HWND parent)
    : handle_(::CreateWindowExW(exStyle, testClassName(), L"Quendral test window", style, 0, 0, width,
                                height, parent, nullptr, ::GetModuleHandleW(nullptr), nullptr))
{
}

TestWindow::~TestWindow()
{
    // A child window may already have been destroyed with its parent, so the handle is checked
    // before DestroyWindow.
    if (::IsWindow(handle_))
        ::DestroyWindow(handle_);
}

bool answersPing(HWND window)
{
    return ::SendMessageW(window, kPingMessage, 0, 0) == kPingAnswer;
}

WNDPROC currentWindowProc(HWND window)
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
}

HWND findThreadWindow(DWORD threadId, const char* className, const char* title)
{
    ThreadWindowSearch search {className, title, nullptr};
    ::EnumThreadWindows(threadId, matchThreadWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// thread_ is the last member declared, so threadId_, stopping_ and seen_ are built before watch
// starts using them.
MessageBoxWatcher::MessageBoxWatcher(DWORD threadId) : threadId_(threadId), thread_([this] { watch(); })
{
}

MessageBoxWatcher::~MessageBoxWatcher()
{
    stop();
}

std::vector<MessageBoxSeen> MessageBoxWatcher::stop()
{
    // A second call, such as the destructor after an explicit stop, finds the thread not joinable
    // and only returns another copy of seen_.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    return seen_;
}

void MessageBoxWatcher::watch()
{
    // Each pass handles at most one box. After the OK click it waits up to 500 × 10 ms = 5 s for
    // that box to be destroyed, so the same box is not read twice.
    while (!stopping_) {
        // The dialog class, which message boxes use; any title matches.
        const HWND box = findThreadWindow(threadId_, "#32770", nullptr);
        if (!box || !::IsWindowVisible(box)) {
            ::Sleep(10);  // none yet, or one still being made
            continue;
        }
        // Only a visible box gets here, so its controls are already filled in.
        MessageBoxSeen seen;
        char caption[256] = {};
        ::GetWindowTextA(box, caption, sizeof caption);
        seen.caption = caption;
        seen.owner = ::GetWindow(box, GW_OWNER);
        ::EnumChildWindows(box, readMessageBoxControl, reinterpret_cast<LPARAM>(&seen));
        // The box is recorded before its OK click is posted, so a call that returns after the
        // click finds it in seen_.
        seen_.push_back(seen);
        ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The next box is another window: wait until this one has gone.
        for (int attempt = 0; attempt < 500 && ::IsWindow(box); ++attempt)
            ::Sleep(10);
    }
}

}  // namespace testwin
