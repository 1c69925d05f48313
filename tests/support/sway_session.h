// A Wayland desk for the program tests: sway 1.7 headless (tools/
// headless_sway.sh), run by the test as an unprivileged user, whose outputs
// swaymsg lays out and adds to.  Screenshots come from grim, keys from wtype
// (the virtual keyboard protocol), buttons from a virtual pointer of the
// test's own; a relay stands between a client and sway when a test must
// close the client's connection as a nesting compositor would, or tell the
// client of an output unplugged.
#pragma once

#include "support/child_process.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct wl_display;

// One of sway's outputs: its place in the layout (logical pixels), its mode
// (physical pixels) and scale.
struct SwayOutput {
    std::string name;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    double scale = 1;
};

class SwaySession {
public:
    // Starts sway with `outputs` headless outputs of 1280 x 720 side by
    // side (HEADLESS-1, ...).  isRunning() is false when it did not start;
    // log() then says why.
    explicit SwaySession(int outputs);
    // Stops sway (if it still runs) and removes its folder.
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // Started and not yet stopped, and the process still there.
    bool isRunning() const;
    // What sway wrote to its log and to standard error.
    std::string log() const;

    // The absolute path of the compositor's socket.
    const std::string& socketPath() const { return socketPath_; }
    // The environment changes (for ChildSetup) of a client of this
    // compositor in a Wayland session: XDG_RUNTIME_DIR and WAYLAND_DISPLAY
    // set, DISPLAY and WAYLAND_SOCKET removed.
    std::vector<std::string> clientEnvironment() const;

    // Runs `swaymsg COMMAND`; true when sway carried it out.
    bool command(const std::string& text) const;
    // Every output that sway has, in its order; empty when it does not
    // answer.
    std::vector<SwayOutput> outputs() const;
    // Sets an output's mode, its place in the layout and its scale.
    bool setOutput(const std::string& name, int width, int height, int x, int y, int scale = 1) const;
    // Adds a headless output (of 1920 x 1080, right of the others) and
    // gives its name; empty when none appeared.
    std::string createOutput() const;

    // A screenshot (grim) of one output at its mode's size, or of the whole
    // layout when `output` is empty, where no output shows is black.  Empty
    // when grim fails.
    ScreenPicture screenshot(const std::string& output = "") const;

    // The share of the picture's pixels that show the colour sway fills an
    // output with where no surface is (as it showed at the start): 1 for an
    // uncovered output, and for an empty picture.
    double uncoveredShare(const ScreenPicture& picture) const;

    // Types the text (keys pressed and released) through a virtual keyboard
    // that lives as long as the wtype command, and that is there half a
    // second before the first key, as a keyboard plugged in is: a client
    // has the time to take it.  True when wtype succeeds.
    bool type(const std::string& text) const;

    // A new connection to the compositor, as a nesting compositor hands one
    // to its client: the test's end of a connected unix socket, with
    // close-on-exec set (ChildSetup::inheritedFds passes it on).  -1 when
    // it cannot connect.
    int connect() const;

    // Sends sway the signal and waits up to ten seconds for it to end.
    // True when it ended.
    bool stop(int signal);

private:
    std::string folder_;
    std::string socketPath_;
    std::string ipcPath_;
    unsigned char emptyColour_[3] = {};
    ChildProcess server_;
};

// A pointer device of the test's own, through the compositor's virtual
// pointer protocol (wlroots'): the seat gains the pointer capability while
// it exists.  sway's cursor starts where the last pointer left it.
class VirtualPointer {
public:
    // Connects to the session and makes the device.  isReady() is false when
    // the compositor does not offer the protocol or a seat.
    explicit VirtualPointer(const SwaySession& session);
    // Removes the device and disconnects.
    ~VirtualPointer();
    VirtualPointer(const VirtualPointer&) = delete;
    VirtualPointer& operator=(const VirtualPointer&) = delete;

    bool isReady() const { return pointer_ != nullptr; }
    // Moves the cursor to (x, y) of a layout of width x height logical
    // pixels (as outputs() places them).  True once the compositor has it.
    bool moveTo(int x, int y, int width, int height);
    // Presses and releases the left button where the cursor is.
    bool click();

private:
    bool flush();

    wl_display* display_ = nullptr;
    void* seat_ = nullptr;     // wl_seat
    void* manager_ = nullptr;  // zwlr_virtual_pointer_manager_v1
    void* pointer_ = nullptr;  // zwlr_virtual_pointer_v1
    unsigned time_ = 0;
};

// A connection to the compositor passed through the test: the client gets
// one end of a socket pair (clientEnd(), for WAYLAND_SOCKET), and a thread
// copies the messages and the descriptors sent with them between it and a
// connection of the test to sway.  close() ends the client's connection as
// a nesting compositor does when it closes a client, while sway runs on (and
// sees its own client gone).  removeOutput() tells the client that a monitor
// was unplugged, which sway 1.7's headless outputs cannot be, and
// closeLayerSurface() that the compositor closed one of its surfaces.
class ConnectionRelay {
public:
    explicit ConnectionRelay(const SwaySession& session);
    // Closes both connections.
    ~ConnectionRelay();
    ConnectionRelay(const ConnectionRelay&) = delete;
    ConnectionRelay& operator=(const ConnectionRelay&) = delete;

    bool isRunning() const { return thread_.joinable(); }
    // The client's end, with close-on-exec set; -1 when the relay did not
    // start.  The test closes its copy with forgetClientEnd() once the
    // child has it.
    int clientEnd() const { return clientEnd_; }
    void forgetClientEnd();
    // Stops copying and closes both of the test's ends.
    void close();

    // Tells the client that the output global that came `index`-th
    // (counting from 0) in what sway announced is gone, as a compositor
    // does when its monitor is unplugged: a wl_registry.global_remove event
    // to each registry the client made, between two of sway's messages.
    // sway announces its outputs in the order it made them (HEADLESS-1
    // first), and keeps the output itself.  False when the client was told
    // of no such output.
    bool removeOutput(size_t index);
    // Tells the client that the compositor closed the layer surface it made
    // `index`-th (counting from 0), as a compositor does with the surfaces
    // of an output it stops using: a zwlr_layer_surface_v1.closed event.
    // False when the client made no such surface.
    bool closeLayerSurface(size_t index);

private:
    struct Stream;

    void run();
    // Reads what the relay needs of one whole message from the client
    // (`toCompositor`) or from sway.
    void noteMessage(bool toCompositor, const char* message, size_t size);

    int clientEnd_ = -1;
    int relayEnd_ = -1;    // the test's end of the pair
    int compositor_ = -1;  // the test's connection to sway
    int wake_[2] = {-1, -1};
    std::thread thread_;

    std::mutex mutex_;  // guards what follows, shared with the test
    std::vector<uint32_t> registries_;     // the client's wl_registry objects
    std::vector<uint32_t> outputGlobals_;  // names of wl_output globals, as announced
    uint32_t layerShell_ = 0;              // the client's zwlr_layer_shell_v1, once bound
    std::vector<uint32_t> layerSurfaces_;  // its layer surfaces, as it made them
    std::string injected_;                 // messages for the client, not yet sent
};

// The test fixture: one sway for the tests of the program, with
// `kSwayOutputs` outputs of 1280 x 720 side by side at the start of each
// test; the programs a test starts are killed after it.  A test may stop
// sway or add outputs: the next test gets a new sway then.
class SwayTest : public ::testing::Test {
protected:
    static constexpr int kSwayOutputs = 2;

    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts `program` with `args`, as a client of the session (its
    // environment) with the changes in `setup`, and keeps it for TearDown.
    ChildProcess& launch(const std::string& program, const std::vector<std::string>& args,
                         ChildSetup setup = {});

    static std::unique_ptr<SwaySession>& sharedSession();
    SwaySession* sway = nullptr;
    std::vector<std::unique_ptr<ChildProcess>> started;
};
