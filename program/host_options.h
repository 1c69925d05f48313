// The command line of the X11 screensaver hosts: XScreenSaver and its
// settings dialog, xsecurelock, the MATE and Xfce savers.
//
// They start a screensaver program with XScreenSaver's options (-root,
// -window-id ID, -delay MICROSECONDS, ...) or with none and the window in
// the XSCREENSAVER_WINDOW environment variable.  Such a program draws into
// the window it is given and ends when the host says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class HostOutcome {
    NotHosted,  // no host option: the Windows switches decide, as always
    Hosted,     // draw into `window` (0: the root window) until the host ends it
    Wayland,    // a surface on every output of the Wayland compositor
    Malformed   // a host option with a bad value: `error` says which
};

// The frame delay of a hosted run without -delay: 50 frames a second at
// most, XScreenSaver's usual default for its OpenGL savers, and the default
// of the frame-rate slider in quendral-screensaver.xml.
const int32_t kDefaultHostFrameDelay = 20000;

struct HostOptions {
    HostOutcome outcome = HostOutcome::NotHosted;
    // The X window to draw into; 0 for the screen's root window.
    uint32_t window = 0;
    // The least time between two frames in microseconds (-delay, else
    // kDefaultHostFrameDelay when Hosted); 0 for none.
    int32_t frameDelayMicroseconds = 0;
    // The message for Malformed, without the program's name.
    std::string error;
    // Wayland only: the background layer under a screen locker, without
    // input, instead of the overlay.
    bool waylandBackground = false;
};

// What the environment says of a Wayland session: WAYLAND_SOCKET (a
// connection handed over by the program that started this one),
// WAYLAND_DISPLAY and DISPLAY (X's), each null when not set.
struct WaylandEnvironment {
    const char* socket = nullptr;
    const char* display = nullptr;
    const char* x11Display = nullptr;
};

// Reads the arguments after the program name and the value of
// XSCREENSAVER_WINDOW (null when it is not set).
//
// Every option can be spelled with one dash or two.  Any of -root, -window,
// -window-id ID, -delay N or the options that hosts pass and the program
// ignores (-install, -noinstall, -mono, -fps, -no-fps, -pair, -sync,
// -visual V, -geometry G, -display D, -fg C, -bg C, -nice N) makes the run
// Hosted; other arguments are then ignored.  The window is -window-id's,
// else XSCREENSAVER_WINDOW's, else the root window.  Window ids are decimal
// or 0x hexadecimal X ids (1 to 0x1FFFFFFF); the delay is a decimal number
// from 0 to 2147483647, kDefaultHostFrameDelay when not given.  Without any argument, a set XSCREENSAVER_WINDOW
// alone makes the run Hosted (xsecurelock starts its saver that way).
// Anything else is NotHosted.  A host option without its value, a window id
// that is not one or a delay that is not a number of 0 or more is Malformed.
// -renderer and -single-pass (one dash or two) are the program's own
// options, hosted or not: they make no run Hosted, and -renderer without the
// value cpu or gl is Malformed; the CommandLine reads them.
//
// Wayland: a set WAYLAND_SOCKET makes the run Wayland in the background
// layer (a screen locker such as swaylock-plugin started it), whatever the
// arguments.  -wayland makes it Wayland in the overlay layer, also beside X
// host options; so does a set WAYLAND_DISPLAY without DISPLAY, when no
// argument but the program's own options is given and XSCREENSAVER_WINDOW
// does not make the run Hosted.
// A Malformed option is Malformed in every case.
HostOptions parseHostOptions(const std::vector<std::string>& args, const char* screensaverWindow,
                             const WaylandEnvironment& wayland = WaylandEnvironment());
