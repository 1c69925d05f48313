// The command lines of the X11 screensaver hosts: which ones make a hosted
// run, which window it draws into, its frame delay, and the malformed ones.
#include "program/host_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table: what parseHostOptions is given and what it should give back. The early
// return skips the window and delay checks only for Malformed, so NotHosted rows must also get
// window 0, delay 0 and an empty error.
struct OptionsCase {
    // Becomes the test's name through the lambda at the end of the instantiation, so it must be
    // unique and made only of letters, digits and underscores.
    const char* name;
    std::vector<std::string> args;
    // An empty string is not null here: EmptyVariableAlone expects "" to leave the run NotHosted.
    const char* screensaverWindow;  // XSCREENSAVER_WINDOW, or null when not set
    HostOutcome outcome;
    // A window id of 0 is rejected when parsed (WindowIdZero), so 0 here only ever means the root
    // window.
    uint32_t window;        // Hosted: 0 for the root window
    // For NotHosted rows this must be 0, not kUsual; hosted runs without -delay expect
    // kDefaultHostFrameDelay.
    int32_t delay;          // Hosted
    // Compared as the whole string, so any rewording in the parser must be made here too.
    const char* error;      // Malformed: the whole message
};

class HostOptionsTable : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(HostOptionsTable, ReadsTheHostsCommandLine)
{
    const OptionsCase& c = GetParam();
    // No Wayland environment is passed here; the WaylandChoice table covers those cases.
    const HostOptions options = parseHostOptions(c.args, c.screensaverWindow);
    // ASSERT ends the case on a wrong outcome, because the field checks below are chosen by the
    // expected outcome.
    ASSERT_EQ(options.outcome, c.outcome);
    if (c.outcome == HostOutcome::Malformed) {
        EXPECT_EQ(options.error, c.error);
        return;
    }
    EXPECT_EQ(options.window, c.window);
    EXPECT_EQ(options.frameDelayMicroseconds, c.delay);
    // A parse that succeeds must leave the error empty.
    EXPECT_EQ(options.error, "");
}

// Short names keep each table row readable.
const HostOutcome kNot = HostOutcome::NotHosted;
const HostOutcome kHosted = HostOutcome::Hosted;
const HostOutcome kBad = HostOutcome::Malformed;
// Taken from the parser's header instead of written as a number, so these rows follow the default.
const int32_t kUsual = kDefaultHostFrameDelay;  // a hosted run without -delay

// Traced examples. In SettingsPreview, -window-id ranks above the variable, so the window is
// 0x2c00012 and not 0x1a00007. In RootWithVariable there is no -window-id, so the variable beats
// -root and the window is 0x1a00007. Bounds: a window id of 0x1fffffff passes and 0x20000000
// fails; a delay of 2147483647, the largest int32_t, passes and one more fails. In these rows the
// variable alone makes a run hosted only when nothing else is on the command line; beside /p or
// --renderer it does not.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, HostOptionsTable,
    ::testing::Values(
        // Without host options the Windows switches decide, also with the variable set.
        OptionsCase {"Nothing", {}, nullptr, kNot, 0, 0, ""},
        OptionsCase {"WindowsRun", {"/s"}, nullptr, kNot, 0, 0, ""},
        OptionsCase {"WindowsPreview", {"/p", "1234"}, "0x400001", kNot, 0, 0, ""},
        OptionsCase {"UnknownOption", {"-foo", "3"}, nullptr, kNot, 0, 0, ""},
        OptionsCase {"EmptyVariableAlone", {}, "", kNot, 0, 0, ""},
        // The window: -window-id, then XSCREENSAVER_WINDOW, then the root window.
        OptionsCase {"RootAlone", {"-root"}, nullptr, kHosted, 0, kUsual, ""},
        OptionsCase {"RootTwoDashes", {"--root"}, nullptr, kHosted, 0, kUsual, ""},
        OptionsCase {"WindowAlone", {"-window"}, nullptr, kHosted, 0, kUsual, ""},
        OptionsCase {"RootWithVariable", {"--root"}, "0x1a00007", kHosted, 0x1a00007, kUsual, ""},
        OptionsCase {"VariableDecimal", {"-root"}, "4194305", kHosted, 4194305, kUsual, ""},
        OptionsCase {"VariableAloneWithoutArguments", {}, "0x600002", kHosted, 0x600002, kUsual, ""},
        OptionsCase {"SettingsPreview", {"--root", "--window-id", "0x2c00012"}, "0x1a00007", kHosted, 0x2c00012, kUsual,
                     ""},
        OptionsCase {"WindowIdDecimal", {"-window-id", "46137362"}, nullptr, kHosted, 46137362, kUsual, ""},
        OptionsCase {"WindowIdUpperHex", {"-window-id", "0X2C00012"}, nullptr, kHosted, 0x2c00012, kUsual, ""},
        OptionsCase {"LargestWindowId", {"-window-id", "0x1fffffff"}, nullptr, kHosted, 0x1fffffff, kUsual, ""},
        OptionsCase {"WindowIdWithMalformedVariable", {"-window-id", "7"}, "junk", kHosted, 7, kUsual, ""},
        // The delay and the options that are taken and ignored, with their values.
        OptionsCase {"Delay", {"-root", "-delay", "40000"}, nullptr, kHosted, 0, 40000, ""},
        OptionsCase {"DelayZero", {"--delay", "0"}, nullptr, kHosted, 0, 0, ""},
        OptionsCase {"LargestDelay", {"-delay", "2147483647"}, nullptr, kHosted, 0, 2147483647, ""},
        OptionsCase {"IgnoredFlags", {"-install", "-mono", "-fps", "-no-fps", "-pair", "-sync", "-noinstall"},
                     "0x10", kHosted, 0x10, kUsual, ""},
        OptionsCase {"IgnoredValues",
                     {"-visual", "-root", "-geometry", "640x480+0+0", "-display", ":1", "-fg", "red", "-bg",
                      "black", "-nice", "10", "--window-id", "0x42"},
                     nullptr, kHosted, 0x42, kUsual, ""},
        // The program's own -renderer makes no run hosted, and rides along with host options.
        OptionsCase {"RendererAlone", {"--renderer", "cpu"}, nullptr, kNot, 0, 0, ""},
        OptionsCase {"RendererWithWindowsRun", {"/s", "--renderer", "gl"}, nullptr, kNot, 0, 0, ""},
        OptionsCase {"RendererWithVariableIsNoHostOption", {"--renderer", "gl"}, "0x600002", kNot, 0, 0, ""},
        OptionsCase {"RendererHosted", {"-root", "-renderer", "cpu", "-delay", "10"}, nullptr, kHosted, 0, 10, ""},
        OptionsCase {"UnknownAmongHostOptions", {"-root", "/s", "-frobnicate"}, "0x9", kHosted, 0x9, kUsual, ""},
        // Malformed: the message names the option and the value.
        OptionsCase {"WindowIdWord", {"--root", "--window-id", "preview"}, nullptr, kBad, 0, 0,
                     "--window-id: \"preview\" is not a window id (a decimal or 0x hexadecimal X window id)"},
        OptionsCase {"WindowIdZero", {"-window-id", "0"}, nullptr, kBad, 0, 0,
                     "-window-id: \"0\" is not a window id (a decimal or 0x hexadecimal X window id)"},
        OptionsCase {"WindowIdTooLarge", {"-window-id", "0x20000000"}, nullptr, kBad, 0, 0,
                     "-window-id: \"0x20000000\" is not a window id (a decimal or 0x hexadecimal X window id)"},
        OptionsCase {"WindowIdBareHexPrefix", {"-window-id", "0x"}, nullptr, kBad, 0, 0,
                     "-window-id: \"0x\" is not a window id (a decimal or 0x hexadecimal X window id)"},
        OptionsCase {"WindowIdTrailing", {"-window-id", "12ab"}, nullptr, kBad, 0, 0,
                     "-window-id: \"12ab\" is not a window id (a decimal or 0x hexadecimal X window id)"},
        OptionsCase {"WindowIdMissing", {"-root", "-window-id"}, nullptr, kBad, 0, 0, "-window-id needs a value"},
        OptionsCase {"VariableWord", {"-root"}, "window", kBad, 0, 0,
                     "XSCREENSAVER_WINDOW: \"window\" is not a window id (a decimal or 0x hexadecimal X window id)"},
        OptionsCase {"NegativeDelay", {"-root", "-delay", "-5"}, nullptr, kBad, 0, 0,
                     "-delay: \"-5\" is not a number of microseconds (0 to 2147483647)"},
        OptionsCase {"HexDelay", {"-delay", "0x10"}, nullptr, kBad, 0, 0,
                     "-delay: \"0x10\" is not a number of microseconds (0 to 2147483647)"},
        OptionsCase {"DelayTooLarge", {"-delay", "2147483648"}, nullptr, kBad, 0, 0,
                     "-delay: \"2147483648\" is not a number of microseconds (0 to 2147483647)"},
        OptionsCase {"DelayMissing", {"-delay"}, nullptr, kBad, 0, 0, "-delay needs a value"},
        OptionsCase {"RendererUnknown", {"--renderer", "vulkan"}, nullptr, kBad, 0, 0,
                     "--renderer: \"vulkan\" is not a renderer (cpu or gl)"},
        OptionsCase {"RendererUpperCase", {"-root", "-renderer", "CPU"}, nullptr, kBad, 0, 0,
                     "-renderer: \"CPU\" is not a renderer (cpu or gl)"},
        OptionsCase {"RendererMissing", {"/s", "--renderer"}, nullptr, kBad, 0, 0, "--renderer needs a value"},
        OptionsCase {"IgnoredValueMissing", {"-root", "-visual"}, nullptr, kBad, 0, 0, "-visual needs a value"}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// Which runs go to a Wayland compositor, and in which layer.
struct WaylandCase {
    // Each pointer is passed as it stands. Null means the variable is unset, which differs from an
    // empty value: an empty WAYLAND_DISPLAY is no session, while an empty DISPLAY counts as no X.
    const char* name;
    std::vector<std::string> args;
    const char* screensaverWindow;  // XSCREENSAVER_WINDOW
    const char* socket;             // WAYLAND_SOCKET
    const char* waylandDisplay;     // WAYLAND_DISPLAY
    const char* x11Display;         // DISPLAY
    HostOutcome outcome;
    // Checked for every outcome, so every row that is not Wayland must expect false;
    // SocketWithMalformedOption expects false because that run is Malformed.
    bool background;  // Wayland: the background layer
};

class WaylandChoice : public ::testing::TestWithParam<WaylandCase> {};

TEST_P(WaylandChoice, FollowsTheOptionsAndTheSession)
{
    const WaylandCase& c = GetParam();
    // Every variable comes from the row, with null for unset, instead of from the session the
    // tests run in.
    WaylandEnvironment environment;
    environment.socket = c.socket;
    environment.display = c.waylandDisplay;
    environment.x11Display = c.x11Display;
    const HostOptions options = parseHostOptions(c.args, c.screensaverWindow, environment);
    // The parser's error is streamed out, so a wrong outcome shows its reason.
    ASSERT_EQ(options.outcome, c.outcome) << options.error;
    EXPECT_EQ(options.waylandBackground, c.background);
    // Wayland runs must report window 0 and delay 0 even when X host options were given:
    // AskedBesideXHostOptions passes -delay 10 and -window-id 0x42 and still expects zeros.
    if (c.outcome == HostOutcome::Wayland) {
        // Nothing of an X host's window or delay comes along.
        EXPECT_EQ(options.window, 0u);
        EXPECT_EQ(options.frameDelayMicroseconds, 0);
    }
}

// Also used by the last rows, which mix in kNot, kHosted and kBad from the table above.
const HostOutcome kWayland = HostOutcome::Wayland;

// Precedence shown by the rows. A WAYLAND_SOCKET wins over everything except a malformed option
// and gives the background layer. Next, --wayland gives the overlay, even beside X host options.
// Next, a Wayland display with no usable DISPLAY gives the overlay, unless -root,
// XSCREENSAVER_WINDOW or a Windows switch names another place to draw. With DISPLAY set, as under
// Xwayland, a bare session stays NotHosted.
INSTANTIATE_TEST_SUITE_P(
    Sessions, WaylandChoice,
    ::testing::Values(
        // Asked for: the overlay, with X or without it.
        WaylandCase {"Asked", {"--wayland"}, nullptr, nullptr, nullptr, nullptr, kWayland, false},
        WaylandCase {"AskedOneDashWithRenderer", {"-wayland", "--renderer", "gl"}, nullptr, nullptr, "wayland-1",
                     ":0", kWayland, false},
        WaylandCase {"AskedBesideXHostOptions", {"-root", "-delay", "10", "--wayland", "-window-id", "0x42"},
                     "0x600002", nullptr, "wayland-1", ":0", kWayland, false},
        // A Wayland session without X: the overlay, when nothing names another place to draw.
        WaylandCase {"SessionWithoutX", {}, nullptr, nullptr, "wayland-1", nullptr, kWayland, false},
        WaylandCase {"SessionWithoutXEmptyDisplay", {}, nullptr, nullptr, "wayland-1", "", kWayland, false},
        WaylandCase {"SessionWithoutXOwnOptions", {"--renderer", "cpu", "--single-pass"}, nullptr, nullptr,
                     "wayland-1", nullptr, kWayland, false},
        WaylandCase {"SessionWithXwayland", {}, nullptr, nullptr, "wayland-1", ":0", kNot, false},
        WaylandCase {"SessionWithWindowsSwitch", {"/s"}, nullptr, nullptr, "wayland-1", nullptr, kNot, false},
        WaylandCase {"SessionWithXHostOption", {"-root"}, nullptr, nullptr, "wayland-1", nullptr, kHosted, false},
        WaylandCase {"SessionWithScreensaverWindow", {}, "0x600002", nullptr, "wayland-1", nullptr, kHosted, false},
        WaylandCase {"EmptyWaylandDisplay", {}, nullptr, nullptr, "", nullptr, kNot, false},
        // A connection handed over: the background, whatever the arguments.
        WaylandCase {"SocketHandedOver", {}, nullptr, "3", nullptr, nullptr, kWayland, true},
        WaylandCase {"SocketWithOtherOptions", {"--wayland", "-root"}, "0x600002", "5", "wayland-1", ":0", kWayland,
                     true},
        WaylandCase {"SocketWithMalformedOption", {"--renderer", "vulkan"}, nullptr, "3", nullptr, nullptr, kBad,
                     false}),
    [](const ::testing::TestParamInfo<WaylandCase>& info) { return std::string(info.param.name); });

}  // namespace
