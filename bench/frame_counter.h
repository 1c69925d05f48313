// Counts the frames that a program presents into an X window: each one
// damages the window (DAMAGE extension), and the damage is taken off after
// each report so that the next frame reports again.  Shared by the frame
// meter, the soak runs and the host tests; so is the search for a program's
// windows.
#pragma once

#include <chrono>
#include <vector>

struct _XDisplay;

// Watches `window` for `span` and returns the frames presented meanwhile;
// -1 when the server has no DAMAGE extension.
long countPresentedFrames(_XDisplay* display, unsigned long window, std::chrono::duration<double> span);

// The same for several windows at once: the frames presented into each, in
// the order given; empty when the server has no DAMAGE extension.
std::vector<long> countPresentedFramesOfEach(_XDisplay* display, const std::vector<unsigned long>& windows,
                                             std::chrono::duration<double> span);

// The process id that a window is marked with (_NET_WM_PID), or 0.
long windowPid(_XDisplay* display, unsigned long window);

// The mapped top-level windows (children of the root window) that the
// process `pid` marked as its own (_NET_WM_PID), in stacking order.
std::vector<unsigned long> topLevelWindowsOf(_XDisplay* display, long pid);
