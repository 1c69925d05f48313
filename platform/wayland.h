// The Wayland back end: a surface of the compositor's wlr-layer-shell on
// every output, drawn through EGL or through shared-memory buffers.
//
// GLFW has no layer-shell, and a screensaver on a Wayland compositor is a
// client whose surfaces lie over whole outputs, above (the overlay layer)
// or below (the background layer, under a screen locker) everything else.
// This is our own small client on libwayland-client.  Only Linux has it: on
// Windows WaylandDisplay::connect() always fails.
#pragma once

#include "platform/platform.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class WaylandLayer {
    // Over everything, with the keyboard to itself: a key or a button ends it.
    Overlay,
    // Under everything, without input: the background of a screen locker
    // that hands over its own connection (WAYLAND_SOCKET).
    Background
};

// The surface on one output.  It fills the output at the output's own
// scale: its size is the output's in pixels.
class WaylandSurface {
public:
    virtual ~WaylandSurface() = default;

    // The size in pixels (the compositor's configured size × the output's
    // scale); 0 × 0 until the compositor has configured it.
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The output's refresh rate in whole hertz, 0 where it says none.
    virtual int refreshRate() const = 0;
    // True when a frame may be drawn: the surface is configured, and the
    // compositor has called back for the frame presented last (or none was
    // presented yet).  An output the compositor does not show asks for none.
    virtual bool frameDue() const = 0;
    // True once its output has gone or the compositor closed the surface:
    // nothing is drawn into it any more.
    virtual bool gone() const = 0;

    // Drawing with OpenGL, once WaylandDisplay::startGl() succeeded: makes
    // the display's one context current on this surface (sized as the
    // surface is now), and shows what was drawn.
    virtual void makeContextCurrent() = 0;
    virtual void swapBuffers() = 0;

    // Drawing with the processor: a presenter whose frames go to the
    // compositor in shared-memory buffers.  Null when none can be made.
    virtual std::unique_ptr<PixelPresenter> pixelPresenter() = 0;
};

// The connection to the compositor and a surface per output.
class WaylandDisplay {
public:
    virtual ~WaylandDisplay() = default;

    // Connects to the compositor (WAYLAND_SOCKET's connection where it is
    // set, else WAYLAND_DISPLAY's), puts a surface on every output in the
    // layer, and waits until the compositor has configured them.  Null, with
    // `error` saying why, when there is no compositor or it has no
    // layer-shell.  In the overlay layer the pointer is hidden over the
    // surfaces.
    static std::unique_ptr<WaylandDisplay> connect(WaylandLayer layer, std::string* error);

    // Sets up OpenGL through EGL on the connection and makes its context
    // current without a surface, so that the entry points can be loaded and
    // the scene built.  Every surface draws with that one context.  False
    // when EGL has no OpenGL on Wayland here.
    virtual bool startGl() = 0;
    // Gives up OpenGL again (after startGl(), for the CPU renderer).
    virtual void stopGl() = 0;

    // The surfaces, in the order their outputs came.  A surface stays in
    // the list once gone until forgetGoneSurfaces().
    virtual const std::vector<WaylandSurface*>& surfaces() const = 0;
    // Destroys the surfaces that are gone: nothing may draw into them any
    // more.
    virtual void forgetGoneSurfaces() = 0;

    // Handles the compositor's events: blocks until a frame is due on some
    // surface, then waits up to `gatherSeconds` more for the others, so that
    // they draw the same frame.  Returns at once while a surface is gone
    // and not yet forgotten.  False once the saver is to end: the
    // connection is gone or closed, or (overlay) a key or a button was
    // pressed.
    virtual bool dispatch(double gatherSeconds) = 0;
};

}  // namespace platform
