// Inside the Linux back end: where the OpenGL entry points are looked up
// while the Wayland back end's EGL context, not a GLX one, is current.
#pragma once

namespace platform {

// From now on contextProcAddress() asks EGL (true) or GLX (false).
void useEglProcAddress(bool use);

}  // namespace platform
