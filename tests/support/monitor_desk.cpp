/*
 * Runs a private Xorg with the dummy driver through a bash script, lays out its outputs and checks
 * screen captures against the plasma each monitor should show. DummyXorg's constructor starts the
 * script, reads the display number from the script's first output line and points DISPLAY at it;
 * the destructor undoes these steps in reverse order. DeskTest shares one server among all tests,
 * lays it out and opens an X11Screen before each test, and stops the programs it launched after
 * each.
 */
#include "support/monitor_desk.h"

#include "support/plasma_match.h"

#include <signal.h>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The monitor as tools/dummy_xorg.sh takes it: WIDTHxHEIGHT@RATE+X+Y[*].
std::string layoutWord(const DeskMonitor& monitor)
{
    // kDeskPrimary, for example, gives "1920x1080@60+1280+0*".
    return std::to_string(monitor.width) + "x" + std::to_string(monitor.height) + "@" +
           std::to_string(monitor.rate) + "+" + std::to_string(monitor.x) + "+" + std::to_string(monitor.y) +
           (monitor.primary ? "*" : "");
}

}  // namespace

DummyXorg::DummyXorg()
{
    // mkdtemp fills in the XXXXXX in place; when it fails, folder_ and display_ stay empty and
    // isRunning() is false.
    char folder[] = "/tmp/quendral_xorg_XXXXXX";
    if (!::mkdtemp(folder))
        return;
    folder_ = folder;
    server_ = startChild("bash", {QUENDRAL_DUMMY_XORG_SCRIPT, "serve", folder_}, true);
    std::string number;
    // No line within 30 s, or an empty one, leaves display_ empty, so the server counts as not
    // started.
    if (server_.pid <= 0 || !readChildLine(server_, &number, 30s) || number.empty())
        return;
    // The old value is saved before setenv, so the destructor can restore it or unset DISPLAY.
    const char* previous = std::getenv("DISPLAY");
    hadDisplay_ = previous != nullptr;
    if (previous)
        previousDisplay_ = previous;
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
}

DummyXorg::~DummyXorg()
{
    // The server gets up to 10 s to end on SIGTERM before stopChild.
    if (server_.pid > 0) {
        ::kill(server_.pid, SIGTERM);
        waitForChild(server_, 10s);
    }
    stopChild(server_);
    // DISPLAY is put back only when the constructor changed it, which is exactly when display_ was
    // set.
    if (!display_.empty()) {
        if (hadDisplay_)
            ::setenv("DISPLAY", previousDisplay_.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(folder_, ignored);
    }
}

std::string DummyXorg::log() const
{
    return childErrorOutput(server_) + fileText(folder_ + "/Xorg.stderr") + fileText(folder_ + "/Xorg.log");
}

bool DummyXorg::layOut(const std::vector<DeskMonitor>& monitors)
{
    // Each layout word is single-quoted for the shell, and the script's standard output is
    // discarded.
    std::string command = std::string("bash '") + QUENDRAL_DUMMY_XORG_SCRIPT + "' layout";
    for (const DeskMonitor& monitor : monitors)
        command += " '" + layoutWord(monitor) + "'";
    return isRunning() && runCommand(command + " >/dev/null");
}

ScreenPicture cropPicture(const ScreenPicture& picture, int x, int y, int width, int height)
{
    ScreenPicture part;
    // On the 3920 x 1280 desk, the portrait monitor at x 3200 with width 720 ends exactly at 3920
    // and fits; at x 3300 it would give an empty picture.
    if (x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > picture.width || y + height > picture.height)
        return part;
    part.width = width;
    part.height = height;
    part.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        const unsigned char* from = picture.at(x, y + row);
        // Rows are copied one by one because a crop's rows are not contiguous in the source, at
        // three bytes per pixel.
        std::copy(from, from + static_cast<size_t>(width) * 3, &part.rgb[static_cast<size_t>(row) * width * 3]);
    }
    return part;
}

::testing::AssertionResult everyMonitorShowsPlasma(const X11Screen& screen, const std::vector<DeskMonitor>& monitors,
                                                   float frameTimeSpread)
{
    return everyMonitorShowsPlasma([&] { return screen.grabAll(); }, monitors, frameTimeSpread);
}

::testing::AssertionResult everyMonitorShowsPlasma(const std::function<ScreenPicture()>& capture,
                                                   const std::vector<DeskMonitor>& monitors, float frameTimeSpread)
{
    ::testing::AssertionResult result = ::testing::AssertionFailure() << "no capture of the screen";
    // Each attempt takes a new capture, and the loop stops at the first one that fits.
    for (int attempt = 0; attempt < 3 && !result; ++attempt) {
        const ScreenPicture shot = capture();
        std::ostringstream faults;
        // The primary's frame time is searched over the first minute, the
        // others' around it: a frame drawn at another time does not fit.
        std::vector<DeskMonitor> primaryFirst = monitors;
        // The primary moves to the front and the others keep their order; with no primary, the
        // first monitor sets the time.
        std::stable_partition(primaryFirst.begin(), primaryFirst.end(),
                              [](const DeskMonitor& monitor) { return monitor.primary; });
        float primaryTime = -1;
        for (const DeskMonitor& monitor : primaryFirst) {
            const ScreenPicture area = cropPicture(shot, monitor.x, monitor.y, monitor.width, monitor.height);
            if (area.empty()) {
                faults << "\n  the monitor at " << monitor.x << "," << monitor.y << " lies off the " << shot.width
                       << " x " << shot.height << " screen";
                continue;
            }
            // A primary fitted at 0.05 with a spread of 0.1 limits the others to [0, 0.15], since
            // max clamps the lower bound at 0.
            const float t = primaryTime < 0 ? fitFrameTime(area)
                                            : fitFrameTime(area, std::max(0.0f, primaryTime - frameTimeSpread),
                                                           primaryTime + frameTimeSpread);
            if (primaryTime < 0)
                primaryTime = t;
            long compared = 0;
            const long wrong = countWrongPixels(area, t, 3.0f / 255.0f, &compared);
            // A monitor also fails when fewer than a third of its pixels were compared: a 1920 x
            // 1080 area needs at least 691200.
            if (wrong != 0 || compared < static_cast<long>(area.width) * area.height / 3)
                faults << "\n  " << monitor.width << " x " << monitor.height << " at " << monitor.x << ","
                       << monitor.y << ": " << wrong << " of " << compared
                       << " pixels differ from the plasma at t = " << t
                       << (monitor.primary ? " (the primary)" : "");
        }
        if (faults.str().empty())
            result = ::testing::AssertionSuccess();
        else
            result = ::testing::AssertionFailure() << "capture " << attempt + 1 << ":" << faults.str();
    }
    return result;
}

DummyXorg& DeskTest::server()
{
    // A function-local static: one server for the whole test program, made on first use and
    // stopped when the program exits.
    static std::unique_ptr<DummyXorg> xorg = std::make_unique<DummyXorg>();
    return *xorg;
}

void DeskTest::SetUp()
{
    ASSERT_TRUE(server().isRunning()) << "Xorg with the dummy driver did not start:\n" << server().log();
    ASSERT_TRUE(server().layOut(kDesk));
    screen = std::make_unique<X11Screen>();
    ASSERT_TRUE(screen->isOpen());
    ASSERT_EQ(screen->width(), kDeskWidth);
    ASSERT_EQ(screen->height(), kDeskHeight);
    // Held keys must not repeat; the pointer starts over the primary.
    runCommand("xset r off");
    // x 1500 lies within the primary's columns 1280 to 3199.
    runCommand("xdotool mousemove 1500 500");
}

void DeskTest::TearDown()
{
    // Every launched process is stopped, including one whose start failed.
    for (ChildProcess& process : started)
        stopChild(process);
}

ChildProcess& DeskTest::launch(const std::string& program, const std::vector<std::string>& args)
{
    started.push_back(startChild(program, args));
    // EXPECT rather than ASSERT, so the caller still gets its reference and TearDown still sees
    // the entry.
    EXPECT_GT(started.back().pid, 0) << "cannot start " << program;
    return started.back();
}

bool DeskTest::waitForSaver(const ChildProcess& saver, std::chrono::milliseconds limit,
                            std::chrono::milliseconds settle)
{
    const X11Window window =
        screen->waitForTopLevel("QuendralScreensaver", limit, [&] { return waitForChild(saver, 0ms) != -1; });
    if (!window) {
        ADD_FAILURE() << "no window appeared: " << childErrorOutput(saver);
        return false;
    }
    // The settle wait runs only once a window has been found.
    std::this_thread::sleep_for(settle);
    return true;
}
