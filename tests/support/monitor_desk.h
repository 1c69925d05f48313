// A desk of several monitors for the program tests, on an X server of its
// own: Xorg with the dummy video driver (tools/dummy_xorg.sh), whose RandR
// outputs take any layout at run time.  And the check that every monitor of
// the desk shows the plasma drawn for its own size.
#pragma once

#include "support/child_process.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One monitor: its place on the X screen, its size and refresh rate.
struct DeskMonitor {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int rate = 60;
    bool primary = false;
};

class DummyXorg {
public:
    // Starts the server in a temporary folder of its own and points DISPLAY
    // at it, for this process and the programs it starts.  isRunning() is
    // false when it did not start; log() then says why.
    DummyXorg();
    // Stops the server, removes its folder and puts DISPLAY back.
    ~DummyXorg();
    DummyXorg(const DummyXorg&) = delete;
    DummyXorg& operator=(const DummyXorg&) = delete;

    bool isRunning() const { return !display_.empty(); }
    const std::string& display() const { return display_; }
    // The server's log file and what it wrote to standard error.
    std::string log() const;

    // Switches on one output per monitor (in order, from DUMMY0) and every
    // other output off, and queries the result once, after which GLFW and
    // Wine see it.  False when xrandr refuses the layout.
    bool layOut(const std::vector<DeskMonitor>& monitors);

private:
    std::string folder_;
    std::string display_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
    ChildProcess server_;
};

// The part of `picture` at (x, y) of the given size; empty when it does not
// lie inside.
ScreenPicture cropPicture(const ScreenPicture& picture, int x, int y, int width, int height);

// Every monitor's area, cropped from one capture of the whole screen, shows
// the plasma drawn for that monitor's size at a frame time within
// `frameTimeSpread` seconds of the primary's (the first monitor's when none
// is the primary).  A capture may catch a frame half presented: one of
// three must fit.
::testing::AssertionResult everyMonitorShowsPlasma(const X11Screen& screen, const std::vector<DeskMonitor>& monitors,
                                                   float frameTimeSpread);
