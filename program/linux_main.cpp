// Linux entry point.  Started by an X11 screensaver host (XScreenSaver,
// xsecurelock, the MATE and Xfce savers) with the host's options,
// it draws into the host's window.  On a Wayland compositor (-wayland, a
// Wayland session without X, or a connection handed over by a screen
// locker) it covers the compositor's outputs.  Otherwise it joins the
// arguments into one command-line text, as the Windows runtime hands it to
// WinMain, and runs the screensaver as on Windows.
#include "platform/platform.h"
#include "program/host_options.h"
#include "program/saver_main.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The host ends its saver with SIGTERM (XScreenSaver on unblanking, the
// settings dialog when it switches previews), a terminal with SIGINT or
// SIGHUP; swayidle ends its command with SIGTERM.  The program has nothing
// to save or undo: it ends at once, with 0, and the X server or the Wayland
// compositor takes its windows with the connection.
void endOnSignal(int /*signal*/)
{
    ::_exit(0);
}

// The X server went away (the session ended): no window is left to draw
// into, and that is no failure of ours.  Ends quietly with 0, instead of
// Xlib's message and exit code 1.
void endOnDisplayLost()
{
    ::_exit(0);
}

void endOnHostSignals()
{
    struct sigaction action {};
    action.sa_handler = endOnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    WaylandEnvironment wayland;
    wayland.socket = std::getenv("WAYLAND_SOCKET");
    wayland.display = std::getenv("WAYLAND_DISPLAY");
    wayland.x11Display = std::getenv("DISPLAY");
    const HostOptions host = parseHostOptions(args, std::getenv("XSCREENSAVER_WINDOW"), wayland);
    if (host.outcome == HostOutcome::Malformed) {
        std::fprintf(stderr, "quendral-screensaver: %s\n", host.error.c_str());
        return 1;
    }
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    if (host.outcome == HostOutcome::Hosted) {
        endOnHostSignals();
        platform::setDisplayLostHandler(endOnDisplayLost);
        const platform::NativeWindow window =
            host.window ? static_cast<platform::NativeWindow>(host.window) : platform::screenRootWindow();
        return saverHostMain(window, host.frameDelayMicroseconds, commandLine.c_str());
    }
    if (host.outcome == HostOutcome::Wayland) {
        endOnHostSignals();
        std::string error;
        const int code = saverWaylandMain(host.waylandBackground, commandLine.c_str(), &error);
        if (code != 0)
            std::fprintf(stderr, "quendral-screensaver: %s\n", error.c_str());
        return code;
    }
    return saverMain(commandLine.c_str(), nullptr, 0);
}
