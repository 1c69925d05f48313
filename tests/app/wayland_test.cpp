// The real program as a Wayland client of a headless sway (started by the
// tests as an unprivileged user): an overlay surface on every output, each
// showing the plasma drawn for that output's size and scale, with either
// renderer; a key, a button, a signal or the compositor's end ending it
// with 0; an output added while it runs covered too, one removed losing its
// surface while the others go on; swayidle starting it; the background mode
// of swaylock-plugin (a connection handed over through WAYLAND_SOCKET),
// ended by closing that connection; and a compositor without layer-shell
// refused with a message.
//
// swaylock-plugin itself needs ext-session-lock, which sway 1.7 lacks: what
// it does is done here by hand.  It hands its client a socket connected to
// the compositor it nests and closes that connection to end the client; a
// relay in the test stands in for it (tests/support/sway_session.h).
#include "support/bare_compositor.h"
#include "support/child_process.h"
#include "support/monitor_desk.h"
#include "support/plasma_match.h"
#include "support/sway_session.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace std::chrono_literals;

// zwlr_layer_shell_v1's layers.
constexpr int kBackgroundLayer = 0;
constexpr int kOverlayLayer = 3;

// The requests for one layer surface, as WAYLAND_DEBUG=client logs them.
struct LayerSurfaceRequests {
    std::string output;  // wl_output@N, or "nil"
    int layer = -1;
    std::string nameSpace;
    int anchor = -1;
    int exclusiveZone = 0;
    int keyboardInteractivity = 0;
};

// Every layer surface that the log of WAYLAND_DEBUG=client shows made, with
// the last value set of each of its properties.
std::vector<LayerSurfaceRequests> layerSurfaces(const std::string& log)
{
    static const std::regex made(
        R"(get_layer_surface\(new id zwlr_layer_surface_v1@(\d+), wl_surface@\d+, (wl_output@\d+|nil), (\d+), \"([^\"]*)\"\))");
    static const std::regex set(R"(-> zwlr_layer_surface_v1@(\d+)\.(set_anchor|set_exclusive_zone|set_keyboard_interactivity)\((-?\d+)\))");
    std::vector<LayerSurfaceRequests> surfaces;
    std::vector<std::string> ids;
    std::istringstream lines(log);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, made)) {
            ids.push_back(match[1]);
            surfaces.push_back({match[2], std::stoi(match[3]), match[4]});
        } else if (std::regex_search(line, match, set)) {
            for (size_t i = 0; i < ids.size(); ++i) {
                if (ids[i] != match[1])
                    continue;
                const int value = std::stoi(match[3]);
                if (match[2] == "set_anchor")
                    surfaces[i].anchor = value;
                else if (match[2] == "set_exclusive_zone")
                    surfaces[i].exclusiveZone = value;
                else
                    surfaces[i].keyboardInteractivity = value;
            }
        }
    }
    return surfaces;
}

// The log of WAYLAND_DEBUG=client shows one layer surface on each of the two
// outputs, in `layer`, covering the whole output over every panel, with the
// keyboard interactivity given (1: exclusive, 0: none).
void expectSurfaceOnEachOutput(const std::string& log, int layer, int keyboardInteractivity)
{
    const std::vector<LayerSurfaceRequests> surfaces = layerSurfaces(log);
    std::set<std::string> outputs;
    for (const LayerSurfaceRequests& surface : surfaces) {
        outputs.insert(surface.output);
        EXPECT_EQ(surface.layer, layer);
        EXPECT_EQ(surface.nameSpace, "quendral-screensaver");
        EXPECT_EQ(surface.anchor, 15) << "anchored to all four edges";
        EXPECT_EQ(surface.exclusiveZone, -1);
        EXPECT_EQ(surface.keyboardInteractivity, keyboardInteractivity);
    }
    EXPECT_EQ(surfaces.size(), 2u);
    EXPECT_EQ(outputs.size(), 2u) << "one surface on each output";
    EXPECT_EQ(outputs.count("nil"), 0u) << "a surface left to the compositor's choice of output";
}

// The commits in a WAYLAND_DEBUG=client log that came before the compositor
// called back for the frame of the surface's commit before them: frames
// that the compositor did not ask for.  `commits` counts every commit.
int unaskedFrames(const std::string& log, int* commits)
{
    static const std::regex frame(R"(-> wl_surface@(\d+)\.frame\(new id wl_callback@(\d+)\))");
    static const std::regex commit(R"(-> wl_surface@(\d+)\.commit\(\))");
    static const std::regex done(R"(\] wl_callback@(\d+)\.done\()");
    std::map<std::string, std::string> asked;    // surface: the callback asked for since its last commit
    std::map<std::string, std::string> awaited;  // surface: the callback of its last commit, until done
    int unasked = 0;
    *commits = 0;
    std::istringstream lines(log);
    std::string line;
    std::smatch match;
    while (std::getline(lines, line)) {
        if (std::regex_search(line, match, frame)) {
            asked[match[1]] = match[2];
        } else if (std::regex_search(line, match, commit)) {
            ++*commits;
            if (!awaited[match[1]].empty())
                ++unasked;
            awaited[match[1]] = asked[match[1]];
            asked.erase(match[1]);
        } else if (std::regex_search(line, match, done)) {
            for (auto& surface : awaited) {
                if (surface.second == match[1])
                    surface.second.clear();
            }
        }
    }
    return unasked;
}

// The lines of standard error that are not WAYLAND_DEBUG's (which start
// with a time stamp in brackets).
std::string linesOtherThanDebug(const std::string& log)
{
    std::istringstream lines(log);
    std::string line, others;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != '[')
            others += line + "\n";
    }
    return others;
}

class WaylandTest : public SwayTest {
protected:
    ChildProcess& launchSaver(const std::vector<std::string>& args, ChildSetup setup = {})
    {
        return launch(QUENDRAL_PROGRAM_PATH, args, std::move(setup));
    }

    // Waits up to `limit` for the output to be covered (hardly a pixel of
    // sway's own colour left); false (and a failure naming what the program said) when
    // it is not.
    bool waitForCover(const std::string& output, const ChildProcess& saver, std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            if (sway->uncoveredShare(sway->screenshot(output)) < 0.01)
                return true;
            std::this_thread::sleep_for(100ms);
        } while (std::chrono::steady_clock::now() < end && waitForChild(saver, 0ms) == -1);
        ADD_FAILURE() << output << " is not covered; the program "
                      << (waitForChild(saver, 0ms) == -1 ? "runs" : "has ended") << ": " << childErrorOutput(saver);
        return false;
    }

    // The output shows the plasma drawn for its size; `frameTime` gets the
    // time of the frame that it showed.
    ::testing::AssertionResult showsPlasma(const std::string& output, float* frameTime = nullptr)
    {
        const ScreenPlasmaFit fit = waitForScreenPlasma([&] { return sway->screenshot(output); });
        if (frameTime)
            *frameTime = fit.t;
        if (fit.wrong == 0 && fit.compared > fit.pixels / 3)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << output << ": " << fit.wrong << " of " << fit.compared
                                             << " pixels differ from the plasma at t = " << fit.t;
    }

    // Waits for the program to end; true when it exits with 0 within
    // `limit` and wrote nothing on standard error.  (Standard output has the
    // model loader's progress records where the GL renderer loads it.)
    ::testing::AssertionResult endsWithZero(ChildProcess& saver, std::chrono::milliseconds limit = 5s)
    {
        const int status = waitForChild(saver, limit);
        const std::string errors = childErrorOutput(saver);
        if (exitedWithZero(status) && errors.empty())
            return ::testing::AssertionSuccess();
        auto failure = ::testing::AssertionFailure();
        if (status == -1)
            failure << "still running after " << limit.count() << " ms";
        else if (WIFSIGNALED(status))
            failure << "killed by signal " << WTERMSIG(status);
        else
            failure << "exit code " << childExitCode(status);
        return failure << "; standard error: \"" << errors << "\"";
    }
};

const std::vector<std::string> kRenderers {"cpu", "gl"};

std::string rendererName(const ::testing::TestParamInfo<std::string>& info)
{
    return info.param;
}

// ---------------------------------------------------------------------------
// Overlay mode: every output, each at its own size
// ---------------------------------------------------------------------------

class EveryOutput : public WaylandTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(EveryOutput, ShowsThePlasmaForItsOwnSize)
{
    // Two sizes, apart in both directions.
    const std::vector<DeskMonitor> outputs {{0, 0, 1280, 720, 60, true}, {1280, 200, 1024, 768, 60, false}};
    ASSERT_TRUE(sway->setOutput("HEADLESS-1", 1280, 720, 0, 0));
    ASSERT_TRUE(sway->setOutput("HEADLESS-2", 1024, 768, 1280, 200));

    ChildProcess& saver = launchSaver({"--wayland", "--renderer", GetParam()});
    ASSERT_TRUE(waitForCover("HEADLESS-1", saver));
    ASSERT_TRUE(waitForCover("HEADLESS-2", saver));
    // Both outputs from one screenshot of the whole layout: nearly the same
    // frame time on each.
    EXPECT_TRUE(everyMonitorShowsPlasma([&] { return sway->screenshot(); }, outputs, kDeskFrameTimeSpread));

    EXPECT_EQ(waitForChild(saver, 0ms), -1) << "ended: " << childErrorOutput(saver);
    ::kill(saver.pid, SIGTERM);
    EXPECT_TRUE(endsWithZero(saver));
}

// An output of scale 2 has half as many logical pixels: the program draws
// for its 1280 x 720 pixels, not for 640 x 360 that sway would enlarge.
TEST_P(EveryOutput, ScaledShowsThePlasmaForItsPixels)
{
    ASSERT_TRUE(sway->setOutput("HEADLESS-2", 1280, 720, 1280, 0, 2));

    ChildProcess& saver = launchSaver({"--wayland", "--renderer", GetParam()});
    ASSERT_TRUE(waitForCover("HEADLESS-2", saver));
    EXPECT_TRUE(showsPlasma("HEADLESS-2"));

    ::kill(saver.pid, SIGTERM);
    EXPECT_TRUE(endsWithZero(saver));
}

TEST_P(EveryOutput, AddedWhileItRunsIsCovered)
{
    ChildProcess& saver = launchSaver({"--wayland", "--renderer", GetParam()});
    ASSERT_TRUE(waitForCover("HEADLESS-1", saver));

    const std::string added = sway->createOutput();
    ASSERT_FALSE(added.empty());
    ASSERT_TRUE(waitForCover(added, saver, 10s));
    EXPECT_TRUE(showsPlasma(added));
    EXPECT_TRUE(showsPlasma("HEADLESS-1"));

    ::kill(saver.pid, SIGTERM);
    EXPECT_TRUE(endsWithZero(saver));
}

INSTANTIATE_TEST_SUITE_P(Renderers, EveryOutput, ::testing::ValuesIn(kRenderers), rendererName);

// ---------------------------------------------------------------------------
// Overlay mode: what ends it
// ---------------------------------------------------------------------------

// A way to end the program, done by the test once the program covers the
// outputs.
struct Ending {
    const char* name;
    std::function<void(SwaySession&, ChildProcess&)> act;
};

void PrintTo(const Ending& ending, std::ostream* out)
{
    *out << ending.name;
}

const Ending kEndings[] = {
    {"Key", [](SwaySession& sway, ChildProcess&) { EXPECT_TRUE(sway.type("q")); }},
    {"Button",
     [](SwaySession& sway, ChildProcess& saver) {
         VirtualPointer pointer(sway);
         ASSERT_TRUE(pointer.isReady()) << "sway offers no virtual pointer";
         // The new pointer device reaches the program first; moving it
         // does not end the program, a button does.
         std::this_thread::sleep_for(300ms);
         ASSERT_TRUE(pointer.moveTo(200, 200, 2560, 720));
         ASSERT_TRUE(pointer.moveTo(1500, 400, 2560, 720));
         EXPECT_EQ(waitForChild(saver, 500ms), -1) << "the pointer's motion ended it";
         EXPECT_TRUE(pointer.click());
     }},
    {"Sigterm", [](SwaySession&, ChildProcess& saver) { ::kill(saver.pid, SIGTERM); }},
    {"Sigint", [](SwaySession&, ChildProcess& saver) { ::kill(saver.pid, SIGINT); }},
    {"Sighup", [](SwaySession&, ChildProcess& saver) { ::kill(saver.pid, SIGHUP); }},
    {"CompositorKilled", [](SwaySession& sway, ChildProcess&) { EXPECT_TRUE(sway.stop(SIGKILL)); }},
    {"CompositorEnded", [](SwaySession& sway, ChildProcess&) { EXPECT_TRUE(sway.stop(SIGTERM)); }},
};

class OverlayEnds : public WaylandTest,
                    public ::testing::WithParamInterface<std::tuple<std::string, Ending>> {};

TEST_P(OverlayEnds, WithExitCodeZero)
{
    const auto& [renderer, ending] = GetParam();
    ChildProcess& saver = launchSaver({"--wayland", "--renderer", renderer});
    ASSERT_TRUE(waitForCover("HEADLESS-1", saver));
    ASSERT_TRUE(waitForCover("HEADLESS-2", saver));
    // A moment to take the keyboard's focus and the seat's devices.
    std::this_thread::sleep_for(300ms);
    ASSERT_EQ(waitForChild(saver, 0ms), -1) << "ended by itself: " << childErrorOutput(saver);

    ending.act(*sway, saver);
    EXPECT_TRUE(endsWithZero(saver));
}

INSTANTIATE_TEST_SUITE_P(Renderers, OverlayEnds, ::testing::Combine(::testing::ValuesIn(kRenderers),
                                                                     ::testing::ValuesIn(kEndings)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, Ending>>& info) {
                             return std::get<1>(info.param).name + std::string("_") + std::get<0>(info.param);
                         });

// ---------------------------------------------------------------------------
// Overlay mode: how it is asked for, and the surfaces it asks for
// ---------------------------------------------------------------------------

// --wayland, its one-dash spelling, and no argument at all where
// WAYLAND_DISPLAY is set and DISPLAY is not: an overlay surface on each
// output, anchored to every edge, over any exclusive zone, taking the
// keyboard.
class OverlayMode : public WaylandTest, public ::testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(OverlayMode, PutsAnOverlaySurfaceOnEveryOutput)
{
    ChildSetup setup;
    setup.environment = {"WAYLAND_DEBUG=client"};
    ChildProcess& saver = launchSaver(GetParam(), setup);
    ASSERT_TRUE(waitForCover("HEADLESS-1", saver));
    ASSERT_TRUE(waitForCover("HEADLESS-2", saver));
    EXPECT_TRUE(sway->type("q"));
    EXPECT_TRUE(exitedWithZero(waitForChild(saver, 5s)));

    const std::string log = childErrorOutput(saver);
    EXPECT_EQ(linesOtherThanDebug(log), "");
    expectSurfaceOnEachOutput(log, kOverlayLayer, 1);
    // Paced by the compositor: each frame waits for its call back.
    int commits = 0;
    EXPECT_EQ(unaskedFrames(log, &commits), 0);
    EXPECT_GT(commits, 10);
}

INSTANTIATE_TEST_SUITE_P(Arguments, OverlayMode,
                         ::testing::Values(std::vector<std::string> {"--wayland"},
                                           std::vector<std::string> {"-wayland"}, std::vector<std::string> {},
                                           std::vector<std::string> {"--wayland", "--renderer", "gl"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             if (info.param.empty())
                                 return std::string("NoArgument");
                             if (info.param.size() > 1)
                                 return std::string("OpenGl");
                             return std::string(info.param[0] == "--wayland" ? "TwoDashes" : "OneDash");
                         });

// ---------------------------------------------------------------------------
// swayidle
// ---------------------------------------------------------------------------

TEST_F(WaylandTest, SwayidleStartsItAfterAnIdleSecond)
{
    char folder[] = "/tmp/quendral_swayidle_XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string errors = std::string(folder) + "/stderr";
    const std::string code = std::string(folder) + "/code";
    // swayidle runs its command with sh -c; the command keeps what the
    // program wrote and its exit code.
    const std::string command = shellQuoted(QUENDRAL_PROGRAM_PATH) + " --wayland 2>" + errors + "; echo $? >" + code;
    const auto start = std::chrono::steady_clock::now();
    ChildProcess& swayidle = launch("swayidle", {"-w", "timeout", "1", command});

    std::this_thread::sleep_for(500ms);
    EXPECT_GT(sway->uncoveredShare(sway->screenshot("HEADLESS-1")), 0.99) << "covered before an idle second";
    ASSERT_TRUE(waitForCover("HEADLESS-1", swayidle, 10s));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_TRUE(showsPlasma("HEADLESS-2"));

    EXPECT_TRUE(sway->type("q"));
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (fileText(code).empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(50ms);
    EXPECT_EQ(fileText(code), "0\n");
    EXPECT_EQ(fileText(errors), "");
    EXPECT_EQ(waitForChild(swayidle, 0ms), -1) << "swayidle ended: " << childErrorOutput(swayidle);
    runCommand("rm -rf " + shellQuoted(folder));
}

// ---------------------------------------------------------------------------
// Background mode: a connection handed over through WAYLAND_SOCKET
// ---------------------------------------------------------------------------

// How the connection ends: the relay closes it as swaylock-plugin closes its
// client's, or the connection is sway's own and sway is killed.
enum class ConnectionEnd { Closed, CompositorKilled };

class BackgroundMode : public WaylandTest, public ::testing::WithParamInterface<ConnectionEnd> {};

TEST_P(BackgroundMode, DrawsOnTheBackgroundLayerUntilTheConnectionEnds)
{
    const bool relayed = GetParam() == ConnectionEnd::Closed;
    std::unique_ptr<ConnectionRelay> relay;
    int connection = -1;
    if (relayed) {
        relay = std::make_unique<ConnectionRelay>(*sway);
        ASSERT_TRUE(relay->isRunning());
        connection = relay->clientEnd();
    } else {
        connection = sway->connect();
        ASSERT_GE(connection, 0);
    }
    ChildSetup setup;
    setup.inheritedFds = {connection};
    setup.environment = {"WAYLAND_SOCKET=" + std::to_string(connection), "WAYLAND_DEBUG=client"};
    ChildProcess& saver = launchSaver({}, setup);
    if (relay)
        relay->forgetClientEnd();
    else
        ::close(connection);

    ASSERT_TRUE(waitForCover("HEADLESS-1", saver));
    ASSERT_TRUE(waitForCover("HEADLESS-2", saver));
    EXPECT_TRUE(showsPlasma("HEADLESS-2"));

    if (relayed) {
        relay->close();
    } else {
        ASSERT_TRUE(sway->stop(SIGKILL));
    }
    const int status = waitForChild(saver, 5s);
    EXPECT_TRUE(exitedWithZero(status)) << "status " << status;
    const std::string log = childErrorOutput(saver);
    EXPECT_EQ(linesOtherThanDebug(log), "");

    expectSurfaceOnEachOutput(log, kBackgroundLayer, 0);
    EXPECT_EQ(log.find("get_keyboard("), std::string::npos) << "asks for a keyboard";
    EXPECT_EQ(log.find("get_pointer("), std::string::npos) << "asks for a pointer";

    if (relayed) {
        // sway runs on, without the closed client's surfaces.
        ASSERT_TRUE(sway->isRunning());
        std::this_thread::sleep_for(300ms);
        EXPECT_GT(sway->uncoveredShare(sway->screenshot("HEADLESS-1")), 0.99);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, BackgroundMode, ::testing::Values(ConnectionEnd::Closed, ConnectionEnd::CompositorKilled),
                         [](const ::testing::TestParamInfo<ConnectionEnd>& info) {
                             return info.param == ConnectionEnd::Closed ? "ConnectionClosed" : "CompositorKilled";
                         });

// swaylock-plugin runs one copy per output, each with a connection of its
// own: a second copy runs beside the first instead of refusing to.
TEST_F(WaylandTest, BackgroundCopiesRunSideBySide)
{
    std::vector<ChildProcess*> copies;
    for (int copy = 0; copy < 2; ++copy) {
        const int connection = sway->connect();
        ASSERT_GE(connection, 0);
        ChildSetup setup;
        setup.inheritedFds = {connection};
        setup.environment = {"WAYLAND_SOCKET=" + std::to_string(connection)};
        copies.push_back(&launchSaver({}, setup));
        ::close(connection);
        ASSERT_TRUE(waitForCover("HEADLESS-1", *copies.back()));
    }
    EXPECT_TRUE(showsPlasma("HEADLESS-1"));
    for (ChildProcess* copy : copies) {
        EXPECT_EQ(waitForChild(*copy, 0ms), -1) << "a copy ended: " << childErrorOutput(*copy);
        ::kill(copy->pid, SIGTERM);
    }
    for (ChildProcess* copy : copies)
        EXPECT_TRUE(endsWithZero(*copy));
}

// ---------------------------------------------------------------------------
// An output unplugged while it runs
// ---------------------------------------------------------------------------

// sway 1.7 cannot take a headless output away: the relay tells the program
// that HEADLESS-2's global is gone, as a compositor does when a monitor is
// unplugged, or that the compositor closed the surface on it.  A relayed
// connection makes the background mode; the overlay follows its outputs in
// the same code.
enum class Removal { OutputUnplugged, SurfaceClosed };

class RemovedOutput : public WaylandTest, public ::testing::WithParamInterface<std::tuple<std::string, Removal>> {};

TEST_P(RemovedOutput, LosesItsSurfaceWhileTheOthersGoOn)
{
    ConnectionRelay relay(*sway);
    ASSERT_TRUE(relay.isRunning());
    ChildSetup setup;
    setup.inheritedFds = {relay.clientEnd()};
    setup.environment = {"WAYLAND_SOCKET=" + std::to_string(relay.clientEnd())};
    ChildProcess& saver = launchSaver({"--renderer", std::get<0>(GetParam())}, setup);
    relay.forgetClientEnd();
    ASSERT_TRUE(waitForCover("HEADLESS-1", saver));
    ASSERT_TRUE(waitForCover("HEADLESS-2", saver));
    EXPECT_TRUE(showsPlasma("HEADLESS-2"));

    // The surfaces come in the order of the outputs: HEADLESS-2's second.
    if (std::get<1>(GetParam()) == Removal::OutputUnplugged)
        ASSERT_TRUE(relay.removeOutput(1)) << "the program was told of fewer than two outputs";
    else
        ASSERT_TRUE(relay.closeLayerSurface(1)) << "the program made fewer than two layer surfaces";
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (sway->uncoveredShare(sway->screenshot("HEADLESS-2")) < 0.99 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(100ms);
    EXPECT_GT(sway->uncoveredShare(sway->screenshot("HEADLESS-2")), 0.99) << "the surface is still there";

    // The other output goes on: the plasma, and half a second later a later
    // frame of it (searched for in the ten seconds after the first).
    float shown = 0;
    EXPECT_TRUE(showsPlasma("HEADLESS-1", &shown));
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(fitFrameTime(sway->screenshot("HEADLESS-1"), shown, shown + 10), shown + 0.2f)
        << "the animation stopped";

    ASSERT_EQ(waitForChild(saver, 0ms), -1) << "ended: " << childErrorOutput(saver);
    ::kill(saver.pid, SIGTERM);
    EXPECT_TRUE(endsWithZero(saver));
}

INSTANTIATE_TEST_SUITE_P(Renderers, RemovedOutput,
                         ::testing::Combine(::testing::ValuesIn(kRenderers),
                                            ::testing::Values(Removal::OutputUnplugged, Removal::SurfaceClosed)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, Removal>>& info) {
                             return std::string(std::get<1>(info.param) == Removal::OutputUnplugged ? "Unplugged_"
                                                                                                     : "Closed_") +
                                    std::get<0>(info.param);
                         });

// ---------------------------------------------------------------------------
// A compositor without layer-shell
// ---------------------------------------------------------------------------

class WithoutLayerShell : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(WithoutLayerShell, GivesAMessageAndExitCodeOne)
{
    BareCompositor compositor;
    ASSERT_TRUE(compositor.isRunning());
    ChildSetup setup;
    setup.environment = compositor.clientEnvironment();
    ChildProcess saver = startChild(QUENDRAL_PROGRAM_PATH, GetParam(), setup);
    const int status = waitForChild(saver, 10s);
    const std::string errors = childErrorOutput(saver);
    EXPECT_EQ(childExitCode(status), 1) << "status " << status << ": " << errors;
    EXPECT_GE(compositor.clientsSeen(), 1) << "the program did not connect";
    EXPECT_NE(errors.find("layer"), std::string::npos) << "the message does not name layer-shell: " << errors;
    stopChild(saver);
}

INSTANTIATE_TEST_SUITE_P(Arguments, WithoutLayerShell,
                         ::testing::Values(std::vector<std::string> {"--wayland"}, std::vector<std::string> {}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             return info.param.empty() ? "NoArgument" : "Wayland";
                         });

// ---------------------------------------------------------------------------
// Which renderer draws
// ---------------------------------------------------------------------------

// The threads of a running process.
int threadCount(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    }
    return 0;
}

// Mesa's llvmpipe draws OpenGL with threads of its own; the CPU renderer
// paints on the program's one thread.  So the threads tell which renderer
// drew.  Where EGL has no OpenGL at all (here: no EGL vendor library), the
// processor draws without a word, and OpenGL asked for is refused with a
// message and exit code 1.
struct RendererCase {
    const char* name;
    std::vector<std::string> args;
    bool withoutEgl;
    bool threadsOfOpenGl;  // else one thread: the CPU renderer
};

class ChosenRenderer : public WaylandTest, public ::testing::WithParamInterface<RendererCase> {};

TEST_P(ChosenRenderer, DrawsThePlasma)
{
    const RendererCase& c = GetParam();
    ChildSetup setup;
    if (c.withoutEgl)
        setup.environment.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl_vendor.json");
    ChildProcess& saver = launchSaver(c.args, setup);
    ASSERT_TRUE(waitForCover("HEADLESS-1", saver));
    EXPECT_TRUE(showsPlasma("HEADLESS-1"));
    if (c.threadsOfOpenGl)
        EXPECT_GT(threadCount(saver.pid), 1);
    else
        EXPECT_EQ(threadCount(saver.pid), 1);
    ::kill(saver.pid, SIGTERM);
    EXPECT_TRUE(endsWithZero(saver));
}

INSTANTIATE_TEST_SUITE_P(
    Machines, ChosenRenderer,
    ::testing::Values(RendererCase {"SoftwareOpenGlGivesTheProcessor", {"--wayland"}, false, false},
                      RendererCase {"OpenGlWhenAskedFor", {"--wayland", "--renderer", "gl"}, false, true},
                      RendererCase {"NoEglGivesTheProcessor", {"--wayland"}, true, false}),
    [](const ::testing::TestParamInfo<RendererCase>& info) { return std::string(info.param.name); });

TEST_F(WaylandTest, OpenGlAskedForWhereEglHasNoneIsRefused)
{
    ChildSetup setup;
    setup.environment.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl_vendor.json");
    ChildProcess& saver = launchSaver({"--wayland", "--renderer", "gl"}, setup);
    const int status = waitForChild(saver, 10s);
    EXPECT_EQ(childExitCode(status), 1) << "status " << status;
    EXPECT_NE(childErrorOutput(saver).find("EGL"), std::string::npos) << childErrorOutput(saver);
}

}  // namespace
