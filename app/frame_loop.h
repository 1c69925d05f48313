// The frame loop: sets the scene up once, then draws, presents and polls
// until the animation is to end.
#pragma once

#include "platform/platform.h"

struct GLFWwindow;

// Builds the scene, then runs frames in the application's window until
// Escape is down, the window is asked to close, the context is lost to a
// GPU reset or, in preview mode, the preview window is disabled or gone.  In
// preview mode each frame first takes the preview window's current size.
// Returns after the frame in which that was seen has been presented.  A key
// or mouse button ends the process from inside the event poll.
void runFrameLoop();

// The loop of runFrameLoop() after the scene is built: frames into `window`
// (with the preview attachment `preview`, or null outside preview mode)
// until one of the reasons above ends it.
void runFrames(GLFWwindow* window, platform::PreviewAttachment* preview);

// Reads the clock once, hands its frame time to the view state (the first
// frame also starts the clock) and renders one frame.
void updateFrame();

// The clock the frame loop reads: seconds since the start, as a double.
// GLFW's timer unless set otherwise; tests put in a clock of their own.
using FrameClock = double (*)();
// Makes the frame loop read `clock`; null gives GLFW's timer back.
void setFrameClock(FrameClock clock);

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
