// Helper process of host_tests: plays a screensaver host with its own X
// connection.  A dialog window with a 400 x 300 preview area inside, both of
// the default visual and of plain colours, as a settings dialog (or a locker
// such as xsecurelock) makes them.  Prints the preview area's window id on
// standard output, then takes commands on standard input, one a line, and
// answers each with "ok" once the X server has done it:
//   resize W H   resizes the preview area
//   destroy      destroys the preview area (the dialog stays)
//   clear        destroys the windows inside the preview area, as a settings
//                dialog clears its preview (XDestroySubwindows)
//   ping         nothing: shows that the host still runs
//   clicks       answers "clicks N": the mouse button presses that reached
//                the preview area so far (as they reach a dialog's preview)
// It ends at the end of its input.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return 2;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);

    XSetWindowAttributes attributes {};
    attributes.background_pixel = 0x203040;
    attributes.event_mask = StructureNotifyMask;
    const Window dialog = XCreateWindow(display, root, 60, 40, 560, 420, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    attributes.background_pixel = 0x808080;
    attributes.event_mask = ButtonPressMask;
    const Window preview = XCreateWindow(display, dialog, 80, 60, 400, 300, 0, CopyFromParent, InputOutput,
                                         CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XStoreName(display, dialog, "Quendral preview host");
    XMapWindow(display, preview);
    XMapWindow(display, dialog);
    XEvent event;
    do {
        XNextEvent(display, &event);
    } while (event.type != MapNotify);
    XSync(display, False);

    std::printf("%lu\n", preview);
    std::fflush(stdout);

    long clicks = 0;
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        unsigned width = 0;
        unsigned height = 0;
        if (std::sscanf(line, "resize %u %u", &width, &height) == 2)
            XResizeWindow(display, preview, width, height);
        else if (std::strncmp(line, "destroy", 7) == 0)
            XDestroyWindow(display, preview);
        else if (std::strncmp(line, "clear", 5) == 0)
            XDestroySubwindows(display, preview);
        XSync(display, False);
        while (XPending(display)) {
            XNextEvent(display, &event);
            clicks += event.type == ButtonPress && event.xbutton.window == preview;
        }
        if (std::strncmp(line, "clicks", 6) == 0)
            std::printf("clicks %ld\n", clicks);
        else
            std::printf("ok\n");
        std::fflush(stdout);
    }
    XCloseDisplay(display);
    return 0;
}
