// Feeds arbitrary bytes to the hosts' option parser as an argument list, an
// XSCREENSAVER_WINDOW value and a Wayland session's variables.  Neither an
// argument nor an environment value can hold a NUL byte, so the input is cut
// at its NUL bytes: the first byte says whether XSCREENSAVER_WINDOW is set
// (its lowest bit) and whether WAYLAND_SOCKET, WAYLAND_DISPLAY and DISPLAY
// are (the next three bits; they get fixed values), and the pieces of the
// rest are, in order, XSCREENSAVER_WINDOW's value when it is set and then
// the arguments, as many as there are, empty ones among them.  Besides the
// sanitizers' findings, a result that breaks the parser's promises aborts.
#include "program/host_options.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

bool startsWith(const std::string& text, const std::string& start)
{
    return text.compare(0, start.size(), start) == 0;
}

bool anyArgumentIs(const std::vector<std::string>& args, const char* oneDash)
{
    for (const std::string& arg : args) {
        if (arg == oneDash || arg == std::string("-") + oneDash)
            return true;
    }
    return false;
}

void checkOptions(const HostOptions& options, const std::vector<std::string>& args, const char* screensaverWindow,
                  const WaylandEnvironment& wayland)
{
    const bool variableSet = screensaverWindow && *screensaverWindow;
    const bool socketSet = wayland.socket != nullptr;
    // A handed-over connection decides, unless an option is malformed.
    require(options.outcome == HostOutcome::Malformed || !socketSet ||
            (options.outcome == HostOutcome::Wayland && options.waylandBackground));
    // -wayland asks for the overlay, whatever else the arguments say.
    require(options.outcome == HostOutcome::Malformed || socketSet || !anyArgumentIs(args, "-wayland") ||
            (options.outcome == HostOutcome::Wayland && !options.waylandBackground));
    switch (options.outcome) {
    case HostOutcome::Wayland:
        require(options.window == 0 && options.frameDelayMicroseconds == 0 && options.error.empty());
        // Asked for, or a Wayland session without X.
        require(socketSet || anyArgumentIs(args, "-wayland") || (wayland.display && !wayland.x11Display));
        require(options.waylandBackground == socketSet);
        break;
    case HostOutcome::NotHosted:
        require(options.window == 0 && options.frameDelayMicroseconds == 0 && options.error.empty());
        // The variable alone, without arguments, always makes a hosted run.
        require(!(args.empty() && variableSet));
        break;
    case HostOutcome::Hosted: {
        require(options.window <= 0x1FFFFFFF);
        require(options.frameDelayMicroseconds >= 0);
        require(options.error.empty());
        // Some argument was a host option, or the variable came alone.
        bool anyOption = false;
        bool windowIdOption = false;
        bool delayOption = false;
        for (const std::string& arg : args) {
            anyOption = anyOption || startsWith(arg, "-");
            windowIdOption = windowIdOption || arg == "-window-id" || arg == "--window-id";
            delayOption = delayOption || arg == "-delay" || arg == "--delay";
        }
        require(anyOption || (args.empty() && variableSet));
        // A window other than the root one, and a delay other than the
        // usual one, came from an option or the variable.
        require(options.window == 0 || windowIdOption || variableSet);
        require(options.frameDelayMicroseconds == kDefaultHostFrameDelay || delayOption);
        break;
    }
    case HostOutcome::Malformed: {
        require(!options.error.empty());
        // The message starts with what was wrong: an option among the
        // arguments ("-delay needs a value", "-delay: ..."), or the variable.
        bool named = variableSet && startsWith(options.error, "XSCREENSAVER_WINDOW: ");
        for (const std::string& arg : args) {
            if (startsWith(arg, "-"))
                named = named || startsWith(options.error, arg + " needs a value") ||
                        startsWith(options.error, arg + ": \"");
        }
        require(named);
        break;
    }
    default:
        require(false);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool variableSet = (data[0] & 1) != 0;
    std::vector<std::string> pieces;
    if (size > 1) {
        pieces.emplace_back();
        for (size_t at = 1; at < size; ++at) {
            if (data[at] == '\0')
                pieces.emplace_back();
            else
                pieces.back() += static_cast<char>(data[at]);
        }
    }
    std::string variable;
    if (variableSet && !pieces.empty()) {
        variable = pieces.front();
        pieces.erase(pieces.begin());
    }
    const char* screensaverWindow = variableSet ? variable.c_str() : nullptr;
    WaylandEnvironment wayland;
    wayland.socket = (data[0] & 2) != 0 ? "3" : nullptr;
    wayland.display = (data[0] & 4) != 0 ? "wayland-1" : nullptr;
    wayland.x11Display = (data[0] & 8) != 0 ? ":0" : nullptr;

    const HostOptions options = parseHostOptions(pieces, screensaverWindow, wayland);
    checkOptions(options, pieces, screensaverWindow, wayland);
    // The same input gives the same result.
    const HostOptions again = parseHostOptions(pieces, screensaverWindow, wayland);
    require(again.outcome == options.outcome && again.window == options.window &&
            again.frameDelayMicroseconds == options.frameDelayMicroseconds && again.error == options.error &&
            again.waylandBackground == options.waylandBackground);
    return 0;
}
