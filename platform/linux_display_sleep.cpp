// Display sleep on X11: GLFW switches the server's screen saver off
// (XSetScreenSaver with a timeout of 0) while a full-screen window holds a
// monitor; we put the user's settings back once our windows are up.
#include "platform/platform.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

namespace platform {

namespace {

struct ScreenSaverSettings {
    bool known = false;
    int timeout = 0;
    int interval = 0;
    int preferBlanking = 0;
    int allowExposures = 0;
};

ScreenSaverSettings remembered;

}  // namespace

void rememberDisplaySleep()
{
    Display* display = glfwGetX11Display();
    if (!display)
        return;
    XGetScreenSaver(display, &remembered.timeout, &remembered.interval, &remembered.preferBlanking,
                    &remembered.allowExposures);
    remembered.known = true;
}

void allowDisplaySleep()
{
    Display* display = glfwGetX11Display();
    if (!display || !remembered.known)
        return;
    XSetScreenSaver(display, remembered.timeout, remembered.interval, remembered.preferBlanking,
                    remembered.allowExposures);
    XFlush(display);
}

}  // namespace platform
