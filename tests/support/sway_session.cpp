/*
 * Runs a headless sway compositor for tests and drives it from outside. SwaySession starts a
 * helper script that prints the Wayland and IPC socket paths, then works through swaymsg, grim and
 * wtype commands and remembers the colour of an empty output. VirtualPointer builds wlroots'
 * virtual pointer interfaces by hand to move and click. ConnectionRelay sits between one client
 * and sway on its own thread, forwarding whole messages with their descriptors while noting
 * registries, output globals and layer surfaces, so a test can inject global_remove or closed
 * events. SwayTest keeps one session across a suite's tests, replacing it when it died or its
 * output count changed.
 */
#include "support/sway_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A binary PPM (P6, 8 bits a channel) as grim writes it; empty when the
// data is not one.
ScreenPicture decodePpm(const std::string& data)
{
    ScreenPicture picture;
    std::istringstream in(data);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Only an 8-bit P6 with positive sizes is taken; a header that does not parse leaves the
    // stream failed.
    if (!in || magic != "P6" || width <= 0 || height <= 0 || maximum != 255)
        return picture;
    in.get();  // the one white-space character before the pixels
    // For 1280 × 720 this is 2,764,800 bytes after the header.
    const size_t size = static_cast<size_t>(width) * height * 3;
    // The stream reads the same bytes as `data`, so its position is the offset of the first pixel
    // byte in `data`.
    const auto start = static_cast<size_t>(in.tellg());
    // Truncated data gives an empty picture; bytes after the pixels are ignored.
    if (data.size() < start + size)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(start),
                       data.begin() + static_cast<std::ptrdiff_t>(start + size));
    return picture;
}

// ---------------------------------------------------------------------------
// wlroots' virtual pointer protocol (wlr-virtual-pointer-unstable-v1), whose
// XML no Debian binary package ships: its two interfaces as wayland-scanner
// would describe them, requests only (it has no events).
// ---------------------------------------------------------------------------

const wl_interface* kNoTypes[5] = {};

// A request's opcode is its index in this table, which the enum values below must match. Five null
// type entries cover the widest signature, motion_absolute's five arguments.
const wl_message kVirtualPointerRequests[] = {
    {"motion", "uff", kNoTypes},
    {"motion_absolute", "uuuuu", kNoTypes},
    {"button", "uuu", kNoTypes},
    {"axis", "uuf", kNoTypes},
    {"frame", "", kNoTypes},
    {"axis_source", "u", kNoTypes},
    {"axis_stop", "uu", kNoTypes},
    {"axis_discrete", "uufi", kNoTypes},
    {"destroy", "", kNoTypes},
};
// Only the requests used are named; each value is its index in kVirtualPointerRequests.
enum VirtualPointerRequest : uint32_t { kMotionAbsolute = 1, kButton = 2, kFrame = 4, kDestroyPointer = 8 };

// Version 1, nine requests and no events.
const wl_interface kVirtualPointerInterface = {"zwlr_virtual_pointer_v1", 1, 9, kVirtualPointerRequests, 0, nullptr};

// Argument types of create_virtual_pointer: the optional seat ("?o") and the new pointer ("n").
const wl_interface* kCreateTypes[] = {&wl_seat_interface, &kVirtualPointerInterface};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", kCreateTypes},
    {"destroy", "", kNoTypes},
};
enum ManagerRequest : uint32_t { kCreateVirtualPointer = 0, kDestroyManager = 1 };

const wl_interface kManagerInterface = {"zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};

constexpr uint32_t kLeftButton = 0x110;  // BTN_LEFT of linux/input-event-codes.h

// Filled by onGlobal during a single roundtrip.
struct Globals {
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    wl_proxy* manager = nullptr;
};

// Binds at version 1 the first seat and the first virtual pointer manager advertised; later ones
// are ignored.
void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !globals->seat)
        globals->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, kManagerInterface.name) == 0 && !globals->manager)
        globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManagerInterface, 1));
}

// A listener needs both entries; removals are ignored.
void onGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {onGlobal, onGlobalRemove};

}  // namespace

// ---------------------------------------------------------------------------
// SwaySession
// ---------------------------------------------------------------------------

SwaySession::SwaySession(int outputs)
{
    // mkdtemp fills in the Xs in place; on failure the paths stay empty, so isRunning is false.
    char folder[] = "/tmp/quendral_sway_XXXXXX";
    if (!::mkdtemp(folder))
        return;
    folder_ = folder;
    server_ = startChild("bash", {QUENDRAL_HEADLESS_SWAY_SCRIPT, "serve", folder_, std::to_string(outputs)}, true);
    // Two lines, WAYLAND_DISPLAY=PATH and SWAYSOCK=PATH, once sway answers.
    std::string line;
    std::string display, ipc;
    // Stops once both paths are known, when the server has no pid, or when readChildLine returns
    // false under its 30 s limit; other lines are skipped.
    while (server_.pid > 0 && (display.empty() || ipc.empty()) && readChildLine(server_, &line, 30s)) {
        // rfind with position 0 is a starts-with test.
        if (line.rfind("WAYLAND_DISPLAY=", 0) == 0)
            display = line.substr(line.find('=') + 1);
        else if (line.rfind("SWAYSOCK=", 0) == 0)
            ipc = line.substr(line.find('=') + 1);
    }
    // socketPath_ stays empty on failure, which is what isRunning checks.
    if (display.empty() || ipc.empty())
        return;
    socketPath_ = display;
    ipcPath_ = ipc;
    // Nothing shows on the outputs yet.
    const ScreenPicture empty = screenshot("HEADLESS-1");
    // The top-left pixel of the first output, before any client draws, becomes the colour that
    // uncoveredShare counts; if the screenshot fails emptyColour_ keeps its initial value.
    if (!empty.empty())
        std::copy(empty.at(0, 0), empty.at(0, 0) + 3, emptyColour_);
}

SwaySession::~SwaySession()
{
    // Sway is asked to end with SIGTERM first; stopChild then deals with whatever is left, and the
    // folder, sway.log with it, goes last.
    if (isRunning())
        stop(SIGTERM);
    stopChild(server_);
    if (!folder_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool SwaySession::isRunning() const
{
    // waitForChild with no wait gives -1 while the server has not exited.
    return !socketPath_.empty() && waitForChild(server_, 0ms) == -1;
}

std::string SwaySession::log() const
{
    return childErrorOutput(server_) + fileText(folder_ + "/sway.log");
}

std::vector<std::string> SwaySession::clientEnvironment() const
{
    const std::filesystem::path socket(socketPath_);
    // WAYLAND_DISPLAY is split into the socket's folder and its name within it.
    return {"XDG_RUNTIME_DIR=" + socket.parent_path().string(), "WAYLAND_DISPLAY=" + socket.filename().string(),
            "DISPLAY", "WAYLAND_SOCKET"};
}

bool SwaySession::command(const std::string& text) const
{
    int code = -1;
    const std::string reply = commandOutput("swaymsg -s " + shellQuoted(ipcPath_) + " -- " + text + " 2>&1", &code);
    // Success needs exit code 0 and no reply saying "success": false; stderr is merged in, so
    // error text is searched as well.
    return code == 0 && reply.find("\"success\": false") == std::string::npos;
}

std::vector<SwayOutput> SwaySession::outputs() const
{
    // swaymsg's text for people: "Output NAME '...'" and indented details.
    std::istringstream text(commandOutput("swaymsg -s " + shellQuoted(ipcPath_) + " -p -t get_outputs 2>/dev/null"));
    std::vector<SwayOutput> outputs;
    std::string line;
    while (std::getline(text, line)) {
        if (line.rfind("Output ", 0) == 0) {
            outputs.emplace_back();
            // The name is the first word after "Output ".
            std::istringstream(line.substr(7)) >> outputs.back().name;
        } else if (!outputs.empty()) {
            SwayOutput& output = outputs.back();
            // Each detail line is tried against all three formats; a format that does not match
            // leaves its fields unchanged, so missing details keep SwayOutput's defaults.
            std::sscanf(line.c_str(), " Current mode: %dx%d", &output.width, &output.height);
            std::sscanf(line.c_str(), " Position: %d,%d", &output.x, &output.y);
            std::sscanf(line.c_str(), " Scale factor: %lf", &output.scale);
        }
    }
    return outputs;
}

bool SwaySession::setOutput(const std::string& name, int width, int height, int x, int y, int scale) const
{
    // The name goes unquoted into the swaymsg command line.
    return command("output " + name + " mode " + std::to_string(width) + "x" + std::to_string(height) + " pos " +
                   std::to_string(x) + " " + std::to_string(y) + " scale " + std::to_string(scale));
}

std::string SwaySession::createOutput() const
{
    // The new output is whichever name was not there before; it is polled 50 times, 100 ms apart
    // (about 5 s), as it may appear after create_output returns. "" on failure or timeout.
    std::vector<std::string> before;
    for (const SwayOutput& output : outputs())
        before.push_back(output.name);
    if (!command("create_output"))
        return "";
    for (int attempt = 0; attempt < 50; ++attempt) {
        for (const SwayOutput& output : outputs()) {
            if (std::find(before.begin(), before.end(), output.name) == before.end())
                return output.name;
        }
        std::this_thread::sleep_for(100ms);
    }
    return "";
}

ScreenPicture SwaySession::screenshot(const std::string& output) const
{
    int code = -1;
    // With no name, -o is left out and grim captures every output.
    const std::string data = commandOutput("WAYLAND_DISPLAY=" + shellQuoted(socketPath_) + " grim" +
                                               (output.empty() ? "" : " -o " + shellQuoted(output)) +
                                               " -t ppm - 2>/dev/null",
                                           &code);
    // A non-zero exit gives an empty picture.
    return code == 0 ? decodePpm(data) : ScreenPicture {};
}

double SwaySession::uncoveredShare(const ScreenPicture& picture) const
{
    // An empty picture counts as wholly uncovered.
    if (picture.empty())
        return 1;
    long uncovered = 0;
    // Whole RGB triples only; the share is of width × height, so 92,160 matching pixels on 1280 ×
    // 720 give 0.1.
    for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        uncovered += std::equal(emptyColour_, emptyColour_ + 3, &picture.rgb[i]);
    return static_cast<double>(uncovered) / (static_cast<double>(picture.width) * picture.height);
}

bool SwaySession::type(const std::string& text) const
{
    return runCommand("WAYLAND_DISPLAY=" + shellQuoted(socketPath_) + " wtype -s 500 " + shellQuoted(text) + " 2>/dev/null");
}

int SwaySession::connect() const
{
    sockaddr_un address {};
    // The path must fit sun_path with its NUL, which the copy includes.
    if (socketPath_.empty() || socketPath_.size() >= sizeof address.sun_path)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A failed connect closes the socket; a failed socket() gives its -1 as it stands.
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SwaySession::stop(int signal)
{
    // No server counts as stopped; the signal goes only to a running server, which then gets up to
    // 10 s to exit. True once it has exited.
    if (server_.pid <= 0)
        return true;
    if (waitForChild(server_, 0ms) == -1)
        ::kill(server_.pid, signal);
    return waitForChild(server_, 10s) != -1;
}

// ---------------------------------------------------------------------------
// VirtualPointer
// ---------------------------------------------------------------------------

VirtualPointer::VirtualPointer(const SwaySession& session)
{
    // The full socket path is used as the display name.
    display_ = wl_display_connect(session.socketPath().c_str());
    if (!display_)
        return;
    Globals globals;
    globals.registry = wl_display_get_registry(display_);
    wl_registry_add_listener(globals.registry, &kRegistryListener, &globals);
    // One roundtrip delivers every global to onGlobal; the bound seat and manager outlive the
    // registry proxy.
    wl_display_roundtrip(display_);
    wl_registry_destroy(globals.registry);
    // Kept even when one is missing, so the destructor frees whatever was bound.
    seat_ = globals.seat;
    manager_ = globals.manager;
    if (!globals.seat || !globals.manager)
        return;
    // create_virtual_pointer(seat, new id): the interface and version passed make the new proxy,
    // and nullptr fills the new-id slot.
    pointer_ = wl_proxy_marshal_flags(globals.manager, kCreateVirtualPointer, &kVirtualPointerInterface,
                                      wl_proxy_get_version(globals.manager), 0, globals.seat, nullptr);
    // The roundtrip sends the request and lets a protocol error show; on failure pointer_ is null,
    // so moveTo and click return false.
    if (!flush())
        pointer_ = nullptr;
}

VirtualPointer::~VirtualPointer()
{
    if (!display_)
        return;
    // WL_MARSHAL_FLAG_DESTROY frees each proxy with its destroy request; the roundtrip after them
    // delivers the requests before disconnecting.
    if (pointer_)
        wl_proxy_marshal_flags(static_cast<wl_proxy*>(pointer_), kDestroyPointer, nullptr, 1,
                               WL_MARSHAL_FLAG_DESTROY);
    if (manager_)
        wl_proxy_marshal_flags(static_cast<wl_proxy*>(manager_), kDestroyManager, nullptr, 1,
                               WL_MARSHAL_FLAG_DESTROY);
    if (seat_)
        wl_seat_destroy(static_cast<wl_seat*>(seat_));
    wl_display_roundtrip(display_);
    wl_display_disconnect(display_);
}

bool VirtualPointer::flush()
{
    return wl_display_roundtrip(display_) >= 0;
}

bool VirtualPointer::moveTo(int x, int y, int width, int height)
{
    if (!pointer_)
        return false;
    auto* pointer = static_cast<wl_proxy*>(pointer_);
    // motion_absolute(time, x, y, x extent, y extent): the position within a width × height space.
    // Each event's time is 10 ms after the previous one.
    wl_proxy_marshal_flags(pointer, kMotionAbsolute, nullptr, 1, 0, time_ += 10, static_cast<uint32_t>(x),
                           static_cast<uint32_t>(y), static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    // frame closes the group of pointer events.
    wl_proxy_marshal_flags(pointer, kFrame, nullptr, 1, 0);
    return flush();
}

bool VirtualPointer::click()
{
    if (!pointer_)
        return false;
    auto* pointer = static_cast<wl_proxy*>(pointer_);
    // Press then release, each in its own frame and 10 ms apart, sent in a single roundtrip.
    for (uint32_t state : {WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED}) {
        wl_proxy_marshal_flags(pointer, kButton, nullptr, 1, 0, time_ += 10, kLeftButton, state);
        wl_proxy_marshal_flags(pointer, kFrame, nullptr, 1, 0);
    }
    return flush();
}

// ---------------------------------------------------------------------------
// ConnectionRelay
// ---------------------------------------------------------------------------

namespace {

// The little of the Wayland wire format that the relay reads.  A message is
// 32-bit words in the host's byte order: the object's id; the message's size
// in bytes (these two words included) in the upper 16 bits and the opcode in
// the lower 16; then the arguments, where a string is its length (with the
// NUL) and then its bytes, padded to whole words.
constexpr size_t kHeaderSize = 8;
constexpr uint32_t kDisplayObject = 1;  // wl_display has the id 1
constexpr uint32_t kGetRegistry = 1;    // wl_display.get_registry(new id)
constexpr uint32_t kGlobal = 0;         // wl_registry.global(name, interface, version)
constexpr uint32_t kGlobalRemove = 1;   // wl_registry.global_remove(name)
constexpr uint32_t kBind = 0;           // wl_registry.bind(name, interface, version, new id)
// These opcodes mean something only with their object; noteMessage checks the object ids it has
// recorded.
constexpr uint32_t kGetLayerSurface = 0;  // zwlr_layer_shell_v1.get_layer_surface(new id, ...)
constexpr uint32_t kClosed = 1;           // zwlr_layer_surface_v1.closed()

constexpr size_t kMostFds = 28;  // libwayland's limit for one message

// What the test writes to the relay's thread to wake it.
constexpr char kWakeToStop = 's';
constexpr char kWakeToInject = 'i';

// memcpy reads a word at any offset; buffered bytes in a std::string need not be word-aligned.
uint32_t wordAt(const char* bytes, size_t offset)
{
    uint32_t word;
    std::memcpy(&word, bytes + offset, sizeof word);
    return word;
}

// Sends all the bytes, the descriptors with the first of them (at most
// kMostFds a message), and closes the relay's copies of those sent.  False
// when the other side is gone.
bool sendWithFds(int to, const char* bytes, size_t size, std::vector<int>& fds)
{
    // A partial write continues from where it stopped. Descriptors ride on each sendmsg, at most
    // kMostFds at a time; any left when the bytes run out stay in `fds` for a later call.
    size_t sent = 0;
    while (sent < size) {
        iovec rest {const_cast<char*>(bytes) + sent, size - sent};
        msghdr out {};
        out.msg_iov = &rest;
        out.msg_iovlen = 1;
        alignas(cmsghdr) char control[CMSG_SPACE(kMostFds * sizeof(int))] = {};
        const size_t fdCount = std::min(fds.size(), kMostFds);
        if (fdCount > 0) {
            out.msg_control = control;
            out.msg_controllen = CMSG_SPACE(fdCount * sizeof(int));
            cmsghdr* header = CMSG_FIRSTHDR(&out);
            header->cmsg_level = SOL_SOCKET;
            header->cmsg_type = SCM_RIGHTS;
            header->cmsg_len = CMSG_LEN(fdCount * sizeof(int));
            std::memcpy(CMSG_DATA(header), fds.data(), fdCount * sizeof(int));
        }
        // MSG_NOSIGNAL turns a closed peer into a failed write rather than SIGPIPE.
        const ssize_t written = ::sendmsg(to, &out, MSG_NOSIGNAL);
        if (written <= 0)
            return false;
        sent += static_cast<size_t>(written);
        // The receiver has its own copies now, so the relay's are closed.
        for (size_t i = 0; i < fdCount; ++i)
            ::close(fds[i]);
        fds.erase(fds.begin(), fds.begin() + static_cast<std::ptrdiff_t>(fdCount));
    }
    return true;
}

}  // namespace

// One direction of the relay, and what came in but is not passed on yet:
// the start of a message cut short, descriptors waiting for its bytes.
struct ConnectionRelay::Stream {
    int from;
    int to;
    // Chooses which direction noteMessage parses.
    bool toCompositor;
    // The start of a message not yet complete.
    std::string bytes;
    // Descriptors received and not yet forwarded.
    std::vector<int> fds;

    // Reads what came in; false when the side is closed.
    bool receive()
    {
        char data[4096];
        alignas(cmsghdr) char control[CMSG_SPACE(kMostFds * sizeof(int))];
        iovec space {data, sizeof data};
        msghdr message {};
        message.msg_iov = &space;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        // Up to 4096 bytes a call; received descriptors are close-on-exec. Zero (the side closed)
        // or an error gives false.
        const ssize_t count = ::recvmsg(from, &message, MSG_CMSG_CLOEXEC);
        if (count <= 0)
            return false;
        bytes.append(data, static_cast<size_t>(count));
        for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS) {
                // The descriptor count follows from the control message's length past its header.
                const size_t fdCount = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
                const int* first = reinterpret_cast<const int*>(CMSG_DATA(header));
                fds.insert(fds.end(), first, first + fdCount);
            }
        }
        return true;
    }
};

ConnectionRelay::ConnectionRelay(const SwaySession& session)
{
    int pair[2];
    // The relay keeps relayEnd_, clientEnd_ is for the client, and the wake pipe lets the test
    // interrupt the thread's poll.
    compositor_ = session.connect();
    if (compositor_ < 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0 ||
        ::pipe2(wake_, O_CLOEXEC) != 0) {
        // On any failure close() resets every descriptor to -1 and no thread starts, so
        // removeOutput and closeLayerSurface return false.
        close();
        return;
    }
    clientEnd_ = pair[0];
    relayEnd_ = pair[1];
    // The thread starts only after every descriptor it polls exists.
    thread_ = std::thread([this] { run(); });
}

ConnectionRelay::~ConnectionRelay()
{
    // close() joins the thread first, then the client end is closed if still held.
    close();
    forgetClientEnd();
}

void ConnectionRelay::forgetClientEnd()
{
    if (clientEnd_ >= 0)
        ::close(clientEnd_);
    clientEnd_ = -1;
}

void ConnectionRelay::close()
{
    // The thread is stopped and joined before the descriptors it polls are closed.
    if (thread_.joinable()) {
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &kWakeToStop, 1);
        thread_.join();
    }
    for (int* fd : {&relayEnd_, &compositor_, &wake_[0], &wake_[1]}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

bool ConnectionRelay::removeOutput(size_t index)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // `index` counts output globals in the order first seen.
        if (!thread_.joinable() || index >= outputGlobals_.size())
            return false;
        for (uint32_t registry : registries_) {
            // 12 bytes: the header and the global's name.
            const uint32_t message[] = {registry, (12u << 16) | kGlobalRemove, outputGlobals_[index]};
            injected_.append(reinterpret_cast<const char*>(message), sizeof message);
        }
    }
    // The relay thread sends the queued bytes when it wakes, between whole messages.
    return ::write(wake_[1], &kWakeToInject, 1) == 1;
}

bool ConnectionRelay::closeLayerSurface(size_t index)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!thread_.joinable() || index >= layerSurfaces_.size())
            return false;
        // 8 bytes: the header alone.
        const uint32_t message[] = {layerSurfaces_[index], (8u << 16) | kClosed};
        injected_.append(reinterpret_cast<const char*>(message), sizeof message);
    }
    return ::write(wake_[1], &kWakeToInject, 1) == 1;
}

void ConnectionRelay::noteMessage(bool toCompositor, const char* message, size_t size)
{
    // Called with whole messages only. Towards sway it records new registries, the id bound to
    // zwlr_layer_shell_v1 and that shell's layer surfaces; towards the client, wl_output globals.
    const uint32_t object = wordAt(message, 0);
    const uint32_t opcode = wordAt(message, 4) & 0xffff;
    std::lock_guard<std::mutex> lock(mutex_);
    if (toCompositor) {
        if (object == kDisplayObject && opcode == kGetRegistry && size >= kHeaderSize + 4) {
            registries_.push_back(wordAt(message, kHeaderSize));
        } else if (opcode == kBind && std::find(registries_.begin(), registries_.end(), object) != registries_.end() &&
                   size >= kHeaderSize + 8) {
            // name, then the interface's length and bytes, padded; then the
            // version and the new id.
            static const char kLayerShell[] = "zwlr_layer_shell_v1";
            const uint32_t length = wordAt(message, kHeaderSize + 4);
            // For "zwlr_layer_shell_v1" the length is 20 with its NUL, already whole words: the
            // string runs from byte 16 to 36, the version follows, and the new id sits at 8 + 8 +
            // 20 + 4 = 40.
            const size_t idAt = kHeaderSize + 8 + (length + 3) / 4 * 4 + 4;
            if (length == sizeof kLayerShell && idAt + 4 <= size &&
                std::memcmp(message + kHeaderSize + 8, kLayerShell, sizeof kLayerShell) == 0)
                layerShell_ = wordAt(message, idAt);
        } else if (layerShell_ && object == layerShell_ && opcode == kGetLayerSurface && size >= kHeaderSize + 4) {
            layerSurfaces_.push_back(wordAt(message, kHeaderSize));
        }
        return;
    }
    // Every registry hears of every global: each output is counted once.
    static const char kOutput[] = "wl_output";
    // The size check makes sure the name's bytes are there: 8 + 8 + 10 = 26 bytes at least.
    if (opcode != kGlobal || std::find(registries_.begin(), registries_.end(), object) == registries_.end() ||
        size < kHeaderSize + 8 + sizeof kOutput)
        return;
    const uint32_t name = wordAt(message, kHeaderSize);
    const uint32_t length = wordAt(message, kHeaderSize + 4);
    // Names already seen from another registry are not added again.
    if (length == sizeof kOutput && std::memcmp(message + kHeaderSize + 8, kOutput, sizeof kOutput) == 0 &&
        std::find(outputGlobals_.begin(), outputGlobals_.end(), name) == outputGlobals_.end())
        outputGlobals_.push_back(name);
}

// Passes whole messages, with their descriptors, from each side to the
// other, and the test's messages to the client, until the test stops it or
// a side closes; then closes both sides, so that the other one sees the end
// too.
void ConnectionRelay::run()
{
    // Stream 0 carries the client's bytes to sway and stream 1 sway's to the client; their indices
    // match the first two poll entries.
    Stream streams[2] = {{relayEnd_, compositor_, true, {}, {}}, {compositor_, relayEnd_, false, {}, {}}};
    bool ended = false;
    while (!ended) {
        pollfd ready[3] = {{relayEnd_, POLLIN, 0}, {compositor_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        // A failed poll ends the relay.
        if (::poll(ready, 3, -1) < 0)
            break;
        if (ready[2].revents) {
            char wake[16];
            // Several wakes queued up are read together; end of the pipe or any stop byte ends the
            // relay.
            const ssize_t count = ::read(wake_[0], wake, sizeof wake);
            if (count <= 0 || std::memchr(wake, kWakeToStop, static_cast<size_t>(count)))
                break;
            // Only whole messages go to the client: it is between two now.
            std::string injected;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                injected.swap(injected_);
            }
            std::vector<int> noFds;
            // An empty queue sends nothing and counts as success.
            ended = !sendWithFds(relayEnd_, injected.data(), injected.size(), noFds);
        }
        for (int side = 0; side < 2 && !ended; ++side) {
            Stream& stream = streams[side];
            // Any event, a hangup included, leads to receive(), which reports a closed side.
            if (!ready[side].revents)
                continue;
            if (!stream.receive()) {
                ended = true;
                break;
            }
            size_t whole = 0;
            while (stream.bytes.size() - whole >= kHeaderSize) {
                // The size is the second word's upper 16 bits: 0x000C0001 means 12 bytes, opcode
                // 1.
                const size_t size = wordAt(stream.bytes.data() + whole, 4) >> 16;
                // A size below the header could never advance.
                if (size < kHeaderSize) {
                    ended = true;  // not Wayland's messages
                    break;
                }
                if (stream.bytes.size() - whole < size)
                    break;
                noteMessage(stream.toCompositor, stream.bytes.data() + whole, size);
                whole += size;
            }
            // Whole messages go on with the pending descriptors, even when the relay is ending;
            // the unfinished tail stays for the next read.
            ended = !sendWithFds(stream.to, stream.bytes.data(), whole, stream.fds) || ended;
            stream.bytes.erase(0, whole);
        }
    }
    // Undelivered descriptors are closed; shutting the sockets down lets both peers see the end
    // while the descriptors stay open until close().
    for (Stream& stream : streams) {
        for (int fd : stream.fds)
            ::close(fd);
    }
    ::shutdown(relayEnd_, SHUT_RDWR);
    ::shutdown(compositor_, SHUT_RDWR);
}

// ---------------------------------------------------------------------------
// SwayTest
// ---------------------------------------------------------------------------

std::unique_ptr<SwaySession>& SwayTest::sharedSession()
{
    // One session per process, shared by the tests until TearDownTestSuite resets it.
    static std::unique_ptr<SwaySession> session;
    return session;
}

void SwayTest::TearDownTestSuite()
{
    sharedSession().reset();
}

void SwayTest::SetUp()
{
    std::unique_ptr<SwaySession>& session = sharedSession();
    // A new session is started when none exists or the previous one died.
    if (!session || !session->isRunning())
        session = std::make_unique<SwaySession>(kSwayOutputs);
    ASSERT_TRUE(session->isRunning()) << "sway did not start:\n" << session->log();
    sway = session.get();
    // Both outputs are set back to 1280 × 720 side by side before each test, whatever the last
    // test left.
    ASSERT_TRUE(sway->setOutput("HEADLESS-1", 1280, 720, 0, 0));
    ASSERT_TRUE(sway->setOutput("HEADLESS-2", 1280, 720, 1280, 0));
}

void SwayTest::TearDown()
{
    for (std::unique_ptr<ChildProcess>& process : started)
        stopChild(*process);
    std::unique_ptr<SwaySession>& session = sharedSession();
    // A dead session, or one whose output count changed, is dropped so the next SetUp starts
    // afresh.
    if (session && (!session->isRunning() || session->outputs().size() != kSwayOutputs))
        session.reset();
}

ChildProcess& SwayTest::launch(const std::string& program, const std::vector<std::string>& args, ChildSetup setup)
{
    std::vector<std::string> environment = sway->clientEnvironment();
    // The caller's entries follow the session's.
    environment.insert(environment.end(), setup.environment.begin(), setup.environment.end());
    setup.environment = environment;
    // Held by unique_ptr, so the reference returned stays valid as `started` grows.
    started.push_back(std::make_unique<ChildProcess>(startChild(program, args, setup)));
    // A failed start only marks the test failed; the process is returned anyway.
    EXPECT_GT(started.back()->pid, 0) << "cannot start " << program;
    return *started.back();
}
