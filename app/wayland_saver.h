// The saver on a Wayland compositor: a surface on every output, in the
// overlay layer (started by an idle daemon such as swayidle) or in the
// background layer (under a screen locker that hands over its connection).
#pragma once

#include "platform/wayland.h"

#include <string>

// Runs the saver in `layer` with the process's command line (its renderer
// choice) until a key or a button (overlay), a lost connection, or a GPU
// reset ends it.  Returns the exit code: 0 then, 1 with `error` saying why
// when there is no compositor, it has no layer shell, or OpenGL was asked
// for and EGL has none.
int runWaylandSaver(platform::WaylandLayer layer, std::string* error);
