// Windows entry point: the runtime library hands WinMain the command line
// after the program name, which is exactly what the start-up parses.
#include "program/saver_main.h"

#include <windows.h>

namespace {

// Makes every later LoadLibrary look in System32 only.  The OpenGL, input
// and window-manager DLLs that the program loads (opengl32, dinput8,
// xinput1_4, dwmapi) are no known DLLs, so Windows would look for them in
// the program's own folder first: a .scr run from a downloads folder would
// load whatever lies beside it.  SetDefaultDllDirectories is looked up,
// since Windows 7 has it only with an update; without it, the current
// folder at least leaves the search.
void searchDllsInSystem32Only()
{
    using SetDefaultDllDirectoriesProc = BOOL(WINAPI*)(DWORD);
    const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
    const auto setDefaultDllDirectories = kernel ? reinterpret_cast<SetDefaultDllDirectoriesProc>(
                                                       reinterpret_cast<void (*)()>(
                                                           ::GetProcAddress(kernel, "SetDefaultDllDirectories")))
                                                 : nullptr;
    if (!setDefaultDllDirectories || !setDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32))
        ::SetDllDirectoryW(L"");
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previousInstance*/, LPSTR commandLine, int showCommand)
{
    // First of all: nothing may load a DLL before the search is restricted.
    searchDllsInSystem32Only();
    return saverMain(commandLine, instance, showCommand);
}
