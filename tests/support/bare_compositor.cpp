/*
 * Runs a minimal Wayland server inside the test. The constructor makes a private folder and binds
 * a listening socket in it. It hands that socket to a new wl_display with compositor, shm and
 * output globals, then starts a thread that runs the display's event loop until the destructor
 * sets stopping_. Every bound object, and every object made from one, gets acceptRequest as its
 * dispatcher, so any request is accepted with no effect. Client-created notifications bump
 * clientsSeen_ on the loop thread. The destructor joins that thread before destroying the display,
 * because while the loop runs only the thread uses the display.
 */
#include "support/bare_compositor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-server.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Takes any request: makes the objects it creates (each taking any request
// in turn), closes the descriptors it carries, and ends the object on a
// request named destroy or release.
int acceptRequest(const void*, void* target, uint32_t, const wl_message* message, wl_argument* args)
{
    auto* resource = static_cast<wl_resource*>(target);
    int index = 0;
    // Skips the since-version digits and the '?' nullable marks so that index counts only real
    // arguments and stays in step with args and message->types; for a signature "2nh?s" the n is
    // index 0, the h index 1 and the s index 2.
    for (const char* type = message->signature; *type; ++type) {
        if (std::isdigit(static_cast<unsigned char>(*type)) || *type == '?')
            continue;
        // A typed new_id becomes a resource of its parent's version, so the client's id is
        // honoured and requests on it are accepted too; an untyped new_id is left alone.
        if (*type == 'n' && message->types[index]) {
            wl_resource* made = wl_resource_create(wl_resource_get_client(resource), message->types[index],
                                                   wl_resource_get_version(resource), args[index].n);
            if (made)
                wl_resource_set_dispatcher(made, acceptRequest, nullptr, nullptr, nullptr);
        } else if (*type == 'h') {
            ::close(args[index].h);
        }
        ++index;
    }
    if (std::strcmp(message->name, "destroy") == 0 || std::strcmp(message->name, "release") == 0)
        wl_resource_destroy(resource);
    return 0;
}

wl_resource* bindAccepting(wl_client* client, const wl_interface* interface, uint32_t version, uint32_t id)
{
    // On failure the client gets the no-memory error instead of a resource, and callers see null.
    wl_resource* resource = wl_resource_create(client, interface, static_cast<int>(version), id);
    if (resource)
        wl_resource_set_dispatcher(resource, acceptRequest, nullptr, nullptr, nullptr);
    else
        wl_client_post_no_memory(client);
    return resource;
}

void bindCompositor(wl_client* client, void*, uint32_t version, uint32_t id)
{
    bindAccepting(client, &wl_compositor_interface, version, id);
}

void bindShm(wl_client* client, void*, uint32_t version, uint32_t id)
{
    if (wl_resource* shm = bindAccepting(client, &wl_shm_interface, version, id)) {
        // These are the two formats the wl_shm protocol requires every compositor to support.
        wl_shm_send_format(shm, WL_SHM_FORMAT_ARGB8888);
        wl_shm_send_format(shm, WL_SHM_FORMAT_XRGB8888);
    }
}

void bindOutput(wl_client* client, void*, uint32_t version, uint32_t id)
{
    wl_resource* output = bindAccepting(client, &wl_output_interface, version, id);
    if (!output)
        return;
    // A 340 x 190 mm output at 0,0 whose one mode is 1280 x 720; the refresh is in millihertz, so
    // 60000 is 60 Hz.
    wl_output_send_geometry(output, 0, 0, 340, 190, WL_OUTPUT_SUBPIXEL_UNKNOWN, "bare", "bare",
                            WL_OUTPUT_TRANSFORM_NORMAL);
    wl_output_send_mode(output, WL_OUTPUT_MODE_CURRENT | WL_OUTPUT_MODE_PREFERRED, 1280, 720, 60000);
    // scale and done exist only from wl_output version 2; done closes the batch of properties, so
    // a version 1 client gets geometry and mode alone.
    if (version >= 2) {
        wl_output_send_scale(output, 1);
        wl_output_send_done(output);
    }
}

}  // namespace

// The listener sits inside a heap object so wl_container_of can get from the listener back to the
// count; the unique_ptr keeps that address fixed while the display holds it.
struct BareCompositor::ClientCounter {
    wl_listener listener {};
    std::atomic<int>* count = nullptr;
};

BareCompositor::BareCompositor()
{
    char folder[] = "/tmp/quendral_bare_XXXXXX";
    // When this fails folder_ stays empty, so the destructor removes nothing.
    if (!::mkdtemp(folder))
        return;
    folder_ = folder;
    socketPath_ = folder_ + "/wayland-0";
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The zeroed address keeps the last byte of sun_path zero, so the path is terminated even if
    // cut short.
    std::strncpy(address.sun_path, socketPath_.c_str(), sizeof address.sun_path - 1);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Any failure before the thread starts leaves isRunning() false; folder_ is already set, so
    // the destructor still removes the folder.
    if (listening < 0 || ::bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listening, 8) != 0) {
        if (listening >= 0)
            ::close(listening);
        return;
    }
    display_ = wl_display_create();
    // On success the display takes the descriptor and closes it itself, so it is closed here only
    // on failure.
    if (!display_ || wl_display_add_socket_fd(display_, listening) != 0) {
        ::close(listening);
        return;
    }
    // A client may bind up to these versions, and the bind callbacks get the version it asked for.
    wl_global_create(display_, &wl_compositor_interface, 4, nullptr, bindCompositor);
    wl_global_create(display_, &wl_shm_interface, 1, nullptr, bindShm);
    wl_global_create(display_, &wl_output_interface, 3, nullptr, bindOutput);
    counter_ = std::make_unique<ClientCounter>();
    counter_->count = &clientsSeen_;
    // A lambda with no captures converts to the plain function pointer wl_listener needs; it runs
    // on the loop thread, so the count it bumps is atomic for the test thread.
    counter_->listener.notify = [](wl_listener* listener, void*) {
        ClientCounter* counter = wl_container_of(listener, counter, listener);
        ++*counter->count;
    };
    wl_display_add_client_created_listener(display_, &counter_->listener);
    thread_ = std::thread([this] {
        wl_event_loop* loop = wl_display_get_event_loop(display_);
        while (!stopping_) {
            // The 50 ms timeout bounds how long the destructor waits for the loop to notice
            // stopping_; the flush sends the events the handlers queued.
            wl_event_loop_dispatch(loop, 50);
            wl_display_flush_clients(display_);
        }
    });
}

BareCompositor::~BareCompositor()
{
    // The loop thread must be gone before the display it uses is torn down.
    stopping_ = true;
    if (thread_.joinable())
        thread_.join();
    if (display_) {
        // Disconnecting the clients first frees their resources before the globals and the display
        // go.
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::vector<std::string> BareCompositor::clientEnvironment() const
{
    // An absolute path in WAYLAND_DISPLAY is used as is by libwayland, with no need for
    // XDG_RUNTIME_DIR; the bare names remove DISPLAY and WAYLAND_SOCKET, so the client has no
    // other way to connect.
    return {"WAYLAND_DISPLAY=" + socketPath_, "DISPLAY", "WAYLAND_SOCKET"};
}
