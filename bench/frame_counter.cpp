#include "bench/frame_counter.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <thread>

long countPresentedFrames(Display* display, unsigned long window, std::chrono::duration<double> span)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase))
        return -1;
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    const auto end = std::chrono::steady_clock::now() + span;
    long frames = 0;
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == eventBase + XDamageNotify) {
                ++frames;
                XDamageSubtract(display, damage, 0, 0);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    XDamageDestroy(display, damage);
    XSync(display, False);
    return frames;
}
