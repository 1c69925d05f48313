// Display sleep on Windows: GLFW asks for the display (ES_CONTINUOUS |
// ES_DISPLAY_REQUIRED) when a full-screen window takes a monitor, and keeps
// asking while the window lives.  Once our windows are up the thread asks for
// nothing, so that the power setting "turn off the display after N minutes"
// applies while the saver runs.
#include "platform/platform.h"

#include <windows.h>

namespace platform {

void rememberDisplaySleep()
{
    // Nothing to remember: the system keeps the user's setting itself.
}

void allowDisplaySleep()
{
    SetThreadExecutionState(ES_CONTINUOUS);
}

}  // namespace platform
