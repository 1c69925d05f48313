// Compares a picture of the real program with the CPU twin of the plasma
// shader (tools/plasma_reference.h).  The picture must show the whole
// drawing area: its size is the screen size that the shader was given.
#pragma once

#include "support/x11_screen.h"

#include <functional>

// The frame time of a picture is not known: it is the time whose reference
// fits a sample of pixels best, searched coarsely from `from` to `to`
// seconds (by default the first minute) and then finely around the best
// coarse time.  The sample holds a few hundred pixels away from cell seams,
// whatever the picture's size; a picture without any such pixel gives
// `from`.
float fitFrameTime(const ScreenPicture& picture, float from = 0, float to = 60.0f);

// Counts the pixels away from cell seams that differ from the reference at
// time t by more than `tolerance` (0..1) in a channel; `compared` gets the
// number of pixels looked at.
long countWrongPixels(const ScreenPicture& picture, float t, float tolerance, long* compared);

// How well the whole screen showed the plasma at its best capture.
struct ScreenPlasmaFit {
    long wrong = -1;    // pixels away from seams beyond 3/255 of the reference
    long compared = 0;  // pixels looked at
    float t = 0;        // the capture's fitted frame time
    long pixels = 0;    // the screen's pixel count
};

// Captures the whole screen up to 20 times, 300 ms apart, until a capture
// shows the plasma within 3/255 away from seams (a host may take a moment
// to show the program's window).  Gives the last capture's fit.  `capture`
// takes the picture (of one Wayland output, say) where no X screen shows it.
ScreenPlasmaFit waitForScreenPlasma(const X11Screen& screen);
ScreenPlasmaFit waitForScreenPlasma(const std::function<ScreenPicture()>& capture);
