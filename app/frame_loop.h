// The frame loop: sets the scene up once, then draws, presents and polls
// until the animation is to end.
#pragma once

#include "app/output.h"
#include "platform/platform.h"

#include <cstdint>
#include <vector>

struct GLFWwindow;

// Builds the scene, gives every output of the application its renderer, then
// runs frames in them, paced to the refresh rate of the monitor that shows
// the primary one (see FramePacer), until Escape is down in one of them, one
// is asked to close, the focus has left the saver's windows, the context is
// lost to a GPU reset or, in preview mode, the preview window is disabled or
// gone or our drawing window in it is gone.  In preview mode each frame
// first takes the preview window's current size.  Returns after the frame in
// which that was seen has been presented.  A key or mouse button ends the
// process from inside the event poll.
void runFrameLoop();

// The loop of runFrameLoop() after the scene is built: frames into the
// back end's outputs until its events say the saver is to end, or the
// context is lost to a GPU reset.  Each frame reads the clock once and
// draws every output that wants a frame at that time, and presents it.
// `frameDelayMicroseconds` is the least time between frames that a host
// asked for (-delay), 0 for none.
void runOutputs(OutputSet& outputs, int32_t frameDelayMicroseconds = 0);

// runOutputs() with one output: `window`, the primary one, drawn by OpenGL.
void runFrames(GLFWwindow* window, platform::PreviewAttachment* preview, int32_t frameDelayMicroseconds = 0);

// Reads the clock once and hands its frame time to the view state (the first
// frame also starts the clock).
void advanceClock();

// advanceClock(), then renders one frame into the current window.
void updateFrame();

// The clock the frame loop reads: seconds since the start, as a double.
// The system's monotonic clock unless set otherwise; tests put in a clock
// of their own.
using FrameClock = double (*)();
// Makes the frame loop read `clock`; null gives the monotonic clock back.
void setFrameClock(FrameClock clock);

// How the frame loop waits: a real sleep of the thread for the given
// seconds, unless set otherwise; tests put in one that only advances their
// clock.  Null gives the real sleep back.
using FrameSleep = void (*)(double seconds);
void setFrameSleep(FrameSleep sleep);

// The rate assumed where no monitor tells its own.
constexpr int kUnknownRefreshRate = 60;

// A rate below this is taken as unknown: no display shows fewer frames, and
// Windows gives 0 and 1 for "the hardware's default rate" (some drivers and
// virtual display adapters report 1), which GLFW passes on as it is.
constexpr int kLowestRefreshRate = 24;

// Keeps frames from coming faster than the display shows them where a
// buffer swap returns without waiting for the display's retrace (virtual
// machines, remote sessions, drivers told to ignore vsync, Xvfb).  Where
// swaps wait, frames already come one retrace apart and it never sleeps.
//
// Video modes give their rate in whole hertz, rounded or cut off (a 59.94 Hz
// display may say 59 or 60), so the pacer allows frames as fast as one hertz
// above the rate it is given: with vsync working it must never be the one
// that makes a frame miss its retrace.
class FramePacer {
public:
    // Paces to a display of `refreshRate` hertz; below kLowestRefreshRate
    // means unknown, taken as 60 Hz.  `leastInterval` (seconds) is a longer
    // interval that frames must keep all the same, such as a screensaver
    // host's -delay.
    explicit FramePacer(int refreshRate, double leastInterval = 0);

    // Call right after each buffer swap.  When less than the minimum
    // interval has passed since the previous frame, sleeps, with the frame
    // loop's sleep, for the rest of it.  Reads the frame loop's clock.
    void afterSwap();

    double minimumInterval() const { return minimumInterval_; }

private:
    double minimumInterval_;
    double lastFrame_ = 0;
    bool paced_ = false;  // false until the first frame has been seen
};

// A monitor as the pacing sees it: its area on the desktop and the refresh
// rate of its current video mode (0, or below kLowestRefreshRate, when
// unknown).
struct MonitorRefresh {
    int x;
    int y;
    int width;
    int height;
    int refreshRate;
};

// The refresh rate for a window centred at (x, y): that of the monitor
// holding the point, else of the first monitor (the primary one); 60 Hz
// where that monitor does not know its rate (or says one below
// kLowestRefreshRate) or there is no monitor.
int refreshRateAt(const std::vector<MonitorRefresh>& monitors, int x, int y);

// The picture repeats every 20π seconds: the plasma's motion frequencies
// (1.3, 1.9, 1.2 and 2.2) are all multiples of 0.1.
constexpr double kPlasmaPeriod = 20.0 * 3.14159265358979323846;

// The frame time of a clock reading: the reading modulo the plasma's period,
// as a float.  A float of the raw reading steps by 7.8 ms after 18 hours and
// by a whole second after three months; the reduced time never passes 63 s,
// where a float step is 4 µs, however long the program runs.
float frameTime(double seconds);

// Starts the animation's clock at `t`: the view state's start time and start
// date.  The loop's first frame does this with its own time; a program that
// draws frames of its own calls it once, before its first frame.
void startClock(float t);
