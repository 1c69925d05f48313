/*
 * Counts frames through DAMAGE notifications. countPresentedFrames passes its one window to
 * countPresentedFramesOfEach and takes its single count. That function makes one damage object per
 * window, polls the display's event queue until the span ends, credits each notification to the
 * window whose object it names, then destroys the objects. Any other event read from the queue
 * meanwhile is dropped.
 */
#include "bench/frame_counter.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <thread>

long countPresentedFrames(Display* display, unsigned long window, std::chrono::duration<double> span)
{
    const std::vector<long> frames = countPresentedFramesOfEach(display, {window}, span);
    return frames.empty() ? -1 : frames.front();
}

std::vector<long> countPresentedFramesOfEach(Display* display, const std::vector<unsigned long>& windows,
                                             std::chrono::duration<double> span)
{
    int eventBase = 0;
    int errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase))
        return {};
    std::vector<Damage> damages;
    for (unsigned long window : windows)
        damages.push_back(XDamageCreate(display, window, XDamageReportNonEmpty));
    // The span starts only after the server has made every damage object.
    XSync(display, False);
    const auto end = std::chrono::steady_clock::now() + span;
    std::vector<long> frames(windows.size(), 0);
    while (std::chrono::steady_clock::now() < end) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify)
                continue;
            // The type matched, so the event holds a damage notification.
            const XDamageNotifyEvent& drawn = reinterpret_cast<const XDamageNotifyEvent&>(event);
            for (size_t i = 0; i < damages.size(); ++i) {
                if (drawn.damage == damages[i]) {
                    ++frames[i];
                    XDamageSubtract(display, damages[i], 0, 0);
                }
            }
        }
        // Sleeps between polls instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (Damage damage : damages)
        XDamageDestroy(display, damage);
    XSync(display, False);
    return frames;
}
