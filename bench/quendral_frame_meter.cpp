// quendral-frame-meter PID SECONDS: what a running quendral-screensaver
// costs inside its host.  Finds the window that the process draws into (the
// innermost window marked with its pid: XScreenSaver marks its own window
// with the saver's pid too), counts the frames presented there for SECONDS
// seconds (each one damages the window) and reads the CPU time that the
// process used meanwhile.  Prints "<frames per second> <CPU seconds per
// second> <width>x<height>".  Run by tools/bench_hosts.sh.
#include "bench/frame_counter.h"
#include "bench/process_cpu.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: quendral-frame-meter PID SECONDS\n");
        return 2;
    }
    const long pid = std::atol(argv[1]);
    const double seconds = std::atof(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "quendral-frame-meter: no X display\n");
        return 1;
    }
    const Window window = innermostOf(display, DefaultRootWindow(display), pid);
    XWindowAttributes attributes {};
    if (!window || !XGetWindowAttributes(display, window, &attributes)) {
        std::fprintf(stderr, "quendral-frame-meter: process %ld has no window\n", pid);
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = processCpuSeconds(static_cast<pid_t>(pid));
    const long frames = countPresentedFrames(display, window, std::chrono::duration<double>(seconds));
    const double cpuUsed = processCpuSeconds(static_cast<pid_t>(pid)) - cpuStart;
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    XCloseDisplay(display);
    if (frames < 0) {
        std::fprintf(stderr, "quendral-frame-meter: the X server has no DAMAGE extension\n");
        return 1;
    }
    std::printf("%.1f %.2f %dx%d\n", frames / elapsed, cpuUsed / elapsed, attributes.width, attributes.height);
    return 0;
}
