// Counts the frames that a program presents into an X window: each one
// damages the window (DAMAGE extension), and the damage is taken off after
// each report so that the next frame reports again.  Shared by the frame
// meter and the host tests.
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
