// Inside the X11 back end: the display connection that the platform's X11
// files share.
#pragma once

#include <X11/Xlib.h>

namespace platform {

// The connection GLFW made, with the platform's X error handler in place (an
// error about a window that has gone is recorded, not fatal) and the display
// lost handler of setDisplayLostHandler.  Null when GLFW has no connection.
Display* guardedDisplay();

}  // namespace platform
