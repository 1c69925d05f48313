#include "program/host_options.h"

#include <cctype>
#include <cstring>

namespace {

enum class OptionKind { Root, Window, WindowId, Delay, Renderer, SinglePass, Wayland, IgnoredFlag, IgnoredValue, Unknown };

struct KnownOption {
    const char* name;  // without the dashes
    OptionKind kind;
};

const KnownOption kKnownOptions[] = {
    {"root", OptionKind::Root},
    {"window", OptionKind::Window},
    {"window-id", OptionKind::WindowId},
    {"delay", OptionKind::Delay},
    {"renderer", OptionKind::Renderer},
    {"single-pass", OptionKind::SinglePass},
    {"wayland", OptionKind::Wayland},
    // Passed by the hosts or their users; nothing the program has a use for.
    {"install", OptionKind::IgnoredFlag},
    {"noinstall", OptionKind::IgnoredFlag},
    {"mono", OptionKind::IgnoredFlag},
    {"fps", OptionKind::IgnoredFlag},
    {"no-fps", OptionKind::IgnoredFlag},
    {"pair", OptionKind::IgnoredFlag},
    {"sync", OptionKind::IgnoredFlag},
    {"visual", OptionKind::IgnoredValue},
    {"geometry", OptionKind::IgnoredValue},
    {"display", OptionKind::IgnoredValue},
    {"fg", OptionKind::IgnoredValue},
    {"bg", OptionKind::IgnoredValue},
    {"nice", OptionKind::IgnoredValue},
};

// The option that `arg` spells with one dash or two, or Unknown.
OptionKind optionKind(const std::string& arg)
{
    size_t dashes = 0;
    while (dashes < 2 && dashes < arg.size() && arg[dashes] == '-')
        ++dashes;
    if (dashes == 0)
        return OptionKind::Unknown;
    const std::string name = arg.substr(dashes);
    for (const KnownOption& option : kKnownOptions) {
        if (name == option.name)
            return option.kind;
    }
    return OptionKind::Unknown;
}

bool takesValue(OptionKind kind)
{
    return kind == OptionKind::WindowId || kind == OptionKind::Delay || kind == OptionKind::Renderer ||
           kind == OptionKind::IgnoredValue;
}

// Reads a whole text of digits in base 10, or in base 16 after "0x"/"0X"
// when `hexAllowed`, no larger than `limit`.
bool readNumber(const std::string& text, bool hexAllowed, unsigned long long limit, unsigned long long* value)
{
    size_t at = 0;
    int base = 10;
    if (hexAllowed && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        at = 2;
    }
    if (at == text.size())
        return false;
    unsigned long long result = 0;
    for (; at < text.size(); ++at) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        unsigned digit = 0;
        if (std::isdigit(c))
            digit = c - '0';
        else if (base == 16 && std::isxdigit(c))
            digit = static_cast<unsigned>(std::tolower(c) - 'a' + 10);
        else
            return false;
        result = result * base + digit;
        if (result > limit)
            return false;
    }
    *value = result;
    return true;
}

// X ids have their top three bits clear.
const unsigned long long kLargestWindowId = 0x1FFFFFFF;

bool readWindowId(const std::string& text, uint32_t* window)
{
    unsigned long long value = 0;
    if (!readNumber(text, true, kLargestWindowId, &value) || value == 0)
        return false;
    *window = static_cast<uint32_t>(value);
    return true;
}

HostOptions malformed(const std::string& message)
{
    HostOptions options;
    options.outcome = HostOutcome::Malformed;
    options.error = message;
    return options;
}

std::string notAWindowId(const std::string& where, const std::string& text)
{
    return where + ": \"" + text + "\" is not a window id (a decimal or 0x hexadecimal X window id)";
}

bool isSet(const char* variable)
{
    return variable && *variable;
}

}  // namespace

HostOptions parseHostOptions(const std::vector<std::string>& args, const char* screensaverWindow,
                             const WaylandEnvironment& wayland)
{
    HostOptions options;
    bool hosted = args.empty() && isSet(screensaverWindow);
    bool windowIdGiven = false;
    bool delayGiven = false;
    bool waylandAsked = false;
    // Whether every argument is one of the program's own options, which
    // choose how to draw and not where.
    bool onlyOwnOptions = true;
    for (size_t i = 0; i < args.size(); ++i) {
        const OptionKind kind = optionKind(args[i]);
        const bool own = kind == OptionKind::Renderer || kind == OptionKind::SinglePass;
        onlyOwnOptions = onlyOwnOptions && own;
        if (kind == OptionKind::Unknown)
            continue;
        if (kind == OptionKind::Wayland)
            waylandAsked = true;
        hosted = hosted || !(own || kind == OptionKind::Wayland);
        if (!takesValue(kind))
            continue;
        if (i + 1 == args.size())
            return malformed(args[i] + " needs a value");
        const std::string& value = args[++i];
        if (kind == OptionKind::WindowId) {
            if (!readWindowId(value, &options.window))
                return malformed(notAWindowId(args[i - 1], value));
            windowIdGiven = true;
        } else if (kind == OptionKind::Delay) {
            unsigned long long delay = 0;
            if (!readNumber(value, false, INT32_MAX, &delay))
                return malformed(args[i - 1] + ": \"" + value +
                                 "\" is not a number of microseconds (0 to 2147483647)");
            options.frameDelayMicroseconds = static_cast<int32_t>(delay);
            delayGiven = true;
        } else if (kind == OptionKind::Renderer && value != "cpu" && value != "gl") {
            return malformed(args[i - 1] + ": \"" + value + "\" is not a renderer (cpu or gl)");
        }
    }
    // A locker that hands over its own connection wants its background,
    // whatever else the command line says.
    // The X hosts' window and delay mean nothing there.
    if (isSet(wayland.socket)) {
        HostOptions background;
        background.outcome = HostOutcome::Wayland;
        background.waylandBackground = true;
        return background;
    }
    // A Wayland session without X: the overlay, unless the command line
    // names an X host's window or a Windows mode.
    const bool waylandOnly = isSet(wayland.display) && !isSet(wayland.x11Display) && onlyOwnOptions;
    if (waylandAsked || (waylandOnly && !hosted)) {
        HostOptions overlay;
        overlay.outcome = HostOutcome::Wayland;
        return overlay;
    }
    if (!hosted)
        return options;
    options.outcome = HostOutcome::Hosted;
    if (!delayGiven)
        options.frameDelayMicroseconds = kDefaultHostFrameDelay;
    if (!windowIdGiven && screensaverWindow && *screensaverWindow) {
        if (!readWindowId(screensaverWindow, &options.window))
            return malformed(notAWindowId("XSCREENSAVER_WINDOW", screensaverWindow));
    }
    return options;
}
