// Windows has no Wayland compositor.
#include "platform/wayland.h"

namespace platform {

std::unique_ptr<WaylandDisplay> WaylandDisplay::connect(WaylandLayer /*layer*/, std::string* error)
{
    *error = "Wayland is not available on Windows";
    return nullptr;
}

}  // namespace platform
