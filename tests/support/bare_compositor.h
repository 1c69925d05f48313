// A Wayland compositor of the test's own that offers no shell at all: only
// wl_compositor, wl_shm and one wl_output of 1280 x 720, as a desktop whose
// compositor lacks the layer-shell protocol (GNOME's) looks to a client that
// wants it.  It runs in a thread of the test, accepts every request of
// every object and never shows anything.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct wl_display;

class BareCompositor {
public:
    // Listens on a socket in a temporary folder of its own.  isRunning() is
    // false when it could not.
    BareCompositor();
    // Disconnects its clients and removes the folder.
    ~BareCompositor();
    BareCompositor(const BareCompositor&) = delete;
    BareCompositor& operator=(const BareCompositor&) = delete;

    bool isRunning() const { return thread_.joinable(); }
    // The environment changes (for ChildSetup) of a client in a session of
    // this compositor: WAYLAND_DISPLAY its socket's absolute path, DISPLAY
    // and WAYLAND_SOCKET removed.
    std::vector<std::string> clientEnvironment() const;
    // How many clients have connected so far.
    int clientsSeen() const { return clientsSeen_; }

private:
    struct ClientCounter;

    std::string folder_;
    std::string socketPath_;
    wl_display* display_ = nullptr;
    std::atomic<bool> stopping_ {false};
    std::atomic<int> clientsSeen_ {0};
    std::unique_ptr<ClientCounter> counter_;
    std::thread thread_;
};
