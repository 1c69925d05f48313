// The screensaver's start-up and mode dispatch, called by the platform's
// entry point (WinMain or main).
#pragma once

// Parses the command line, refuses a second preview or default instance and
// runs the chosen mode: the About window, or the GL window with its frame
// loop.  `commandLine` is the text after the program name; `moduleInstance`
// and `showCommand` are what the platform's entry point received (null and 0
// where the platform has none).  Always returns 0, the process exit code.
int saverMain(const char* commandLine, void* moduleInstance, int showCommand);

#include "platform/platform.h"

#include <cstdint>

// Runs the animation in a window that a screensaver host gave (Preview mode
// into `window`, marked host-controlled), with at least
// `frameDelayMicroseconds` between the starts of two frames.  Takes no
// instance marker: a host runs one program per monitor and a preview beside
// them.  `commandLine` is the text after the program name, read as by
// saverMain for the program's own options (the renderer, --single-pass);
// its mode and window are the host's.  Returns 0 once the window is gone.
int saverHostMain(platform::NativeWindow window, int32_t frameDelayMicroseconds, const char* commandLine);

#include <string>

// Runs the animation on every output of the Wayland compositor: in the
// background layer for a screen locker that handed over its connection
// (`background`), else in the overlay layer.  Takes no instance marker: a
// locker runs one program per output.  `commandLine` is read as by
// saverMain for the program's own options.  Returns the exit code: 0 once a
// key, a button or the compositor ended it; 1, with `error` saying why, when
// it could not start there.
int saverWaylandMain(bool background, const char* commandLine, std::string* error);
