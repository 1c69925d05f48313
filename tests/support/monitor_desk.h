// A desk of several monitors for the program tests, on an X server of its
// own: Xorg with the dummy video driver (tools/dummy_xorg.sh), whose RandR
// outputs take any layout at run time.  And the check that every monitor of
// the desk shows the plasma drawn for its own size.
#pragma once

#include "support/child_process.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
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

// The desk the tests use: the 1920 x 1080 primary is not the leftmost, a
// 1280 x 720 monitor lies left of it and a portrait one right of it, each
// at its own refresh rate.
inline const DeskMonitor kDeskPrimary {1280, 0, 1920, 1080, 60, true};
inline const DeskMonitor kDeskLeft {0, 0, 1280, 720, 75, false};
inline const DeskMonitor kDeskPortrait {3200, 0, 720, 1280, 50, false};
inline const std::vector<DeskMonitor> kDesk {kDeskPrimary, kDeskLeft, kDeskPortrait};
constexpr int kDeskWidth = 3920;
constexpr int kDeskHeight = 1280;

// The monitors' windows are presented one after another: one capture may
// catch them a frame apart, and Mesa's software renderer on a busy machine
// may draw no more than ten frames a second.
constexpr float kDeskFrameTimeSpread = 0.1f;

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
// three must fit.  `capture` takes a picture of the whole screen (or of a
// Wayland compositor's whole layout).
::testing::AssertionResult everyMonitorShowsPlasma(const std::function<ScreenPicture()>& capture,
                                                   const std::vector<DeskMonitor>& monitors, float frameTimeSpread);
::testing::AssertionResult everyMonitorShowsPlasma(const X11Screen& screen, const std::vector<DeskMonitor>& monitors,
                                                   float frameTimeSpread);

// The fixture of the tests on the desk: one X server for every test of the
// program, laid out as kDesk before each test; the programs a test starts
// are killed after it.
class DeskTest : public ::testing::Test {
protected:
    static DummyXorg& server();

    void SetUp() override;
    void TearDown() override;

    // Starts `program` with `args` and keeps it for TearDown.
    ChildProcess& launch(const std::string& program, const std::vector<std::string>& args);

    // Waits up to `limit` for the saver's primary window, then `settle` for
    // a few frames.  False (and a failure) when none appears.
    bool waitForSaver(const ChildProcess& saver, std::chrono::milliseconds limit, std::chrono::milliseconds settle);

    std::unique_ptr<X11Screen> screen;
    std::deque<ChildProcess> started;  // stays put while tests hold references
};
