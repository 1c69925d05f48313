// quendral-frame-meter PID SECONDS: what a running quendral-screensaver
// costs inside its host.  Finds the window that the process draws into (the
// innermost window marked with its pid: XScreenSaver marks its own window
// with the saver's pid too), counts the frames presented there for SECONDS
// seconds (each one damages the window) and reads the CPU time that the
// process used meanwhile.  Prints "<frames per second> <CPU seconds per
// second> <width>x<height>".  Run by tools/bench_hosts.sh.
//
// quendral-frame-meter --every-window PID SECONDS: the same for a program
// full screen on several monitors: counts the frames of each of its mapped
// top-level windows at once and prints one such line per window, the
// window's place on the screen after its size (<width>x<height>+<x>+<y>);
// the CPU time is the whole process's.  Run by tools/bench_monitors.sh.
#include "bench/frame_counter.h"
#include "bench/process_cpu.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

long windowPid(Display* display, Window window)
{
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success && data) {
        if (format == 32 && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        XFree(data);
    }
    return pid;
}

// The deepest window marked with `pid` below `window`, or 0.
Window innermostOf(Display* display, Window window, long pid)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i)
            found = innermostOf(display, children[i], pid);
        if (children)
            XFree(children);
    }
    if (!found && windowPid(display, window) == pid)
        found = window;
    return found;
}

// The process's mapped top-level windows (children of the root window).
std::vector<Window> topLevelsOf(Display* display, long pid)
{
    std::vector<Window> found;
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes {};
            if (windowPid(display, children[i]) == pid && XGetWindowAttributes(display, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found.push_back(children[i]);
        }
        if (children)
            XFree(children);
    }
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool everyWindow = argc == 4 && std::strcmp(argv[1], "--every-window") == 0;
    if (argc != 3 && !everyWindow) {
        std::fprintf(stderr, "usage: quendral-frame-meter [--every-window] PID SECONDS\n");
        return 2;
    }
    const long pid = std::atol(argv[argc - 2]);
    const double seconds = std::atof(argv[argc - 1]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "quendral-frame-meter: no X display\n");
        return 1;
    }
    std::vector<Window> windows;
    if (everyWindow) {
        windows = topLevelsOf(display, pid);
    } else if (const Window window = innermostOf(display, DefaultRootWindow(display), pid)) {
        windows.push_back(window);
    }
    std::vector<XWindowAttributes> places(windows.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        if (!XGetWindowAttributes(display, windows[i], &places[i]))
            windows.clear();
    }
    if (windows.empty()) {
        std::fprintf(stderr, "quendral-frame-meter: process %ld has no window\n", pid);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds(static_cast<pid_t>(pid));
    const std::vector<long> frames =
        countPresentedFramesOfEach(display, {windows.begin(), windows.end()}, std::chrono::duration<double>(seconds));
    const double cpuUsed = processCpuSeconds(static_cast<pid_t>(pid)) - cpuStart;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    XCloseDisplay(display);
    if (frames.empty()) {
        std::fprintf(stderr, "quendral-frame-meter: the X server has no DAMAGE extension\n");
        return 1;
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        std::printf("%.1f %.2f %dx%d", frames[i] / elapsed, cpuUsed / elapsed, places[i].width, places[i].height);
        if (everyWindow)
            std::printf("+%d+%d", places[i].x, places[i].y);
        std::printf("\n");
    }
    return 0;
}
