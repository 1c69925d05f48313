// Lists the top-level windows on the screen of the Windows session (visible
// and not minimised), from the top of the Z order down, one title a line,
// for the Wine program tests: the X server's stacking does not show
// Windows' topmost band, this does.
//
//   window_order.exe
#include <windows.h>

#include <cstdio>

namespace {

BOOL CALLBACK printTitle(HWND window, LPARAM /*unused*/)
{
    if (!IsWindowVisible(window) || IsIconic(window))
        return TRUE;
    char title[256] = {};
    GetWindowTextA(window, title, sizeof title);
    const bool topmost = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    std::printf("%s%s\n", title, topmost ? " (topmost)" : "");
    return TRUE;
}

}  // namespace

int main()
{
    // EnumWindows goes from the top of the Z order to the bottom.
    EnumWindows(printTitle, 0);
    std::fflush(stdout);
    return 0;
}
