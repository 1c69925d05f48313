// The Windows screensaver, cross-built, under Wine on the virtual X server:
// the executable's make-up, full-screen drawing and the input that ends it,
// the instance event, the preview inside a host dialog of another process,
// and the About window.  Runs from tools/run_wine_tests.sh, which provides
// the Wine prefix, the display and the cross build (QUENDRAL_WINDOWS_BUILD).
#include "cross_build.h"
#include "support/child_process.h"
#include "support/plasma_match.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------
// The cross build
// ---------------------------------------------------------------------------

std::string brokenShaderSaverPath()
{
    return windowsBuild() + "/tests/wine/QuendralScreensaverBrokenShader.scr";
}

// Lists the top-level windows on the screen from the top of Windows' Z order
// down.
std::string windowOrderPath()
{
    return windowsBuild() + "/tests/wine/window_order.exe";
}

std::string plantedDllPath()
{
    return windowsBuild() + "/tests/wine/dinput8.dll";
}

std::string hostPath()
{
    return windowsBuild() + "/tests/wine/preview_host.exe";
}

// The path as a Windows program sees it: Wine's drive Z: is the Unix root.
std::string windowsPath(const std::string& unixPath)
{
    std::string path = "Z:" + unixPath;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool fileExists(const std::string& path)
{
    return ::access(path.c_str(), R_OK) == 0;
}

// ---------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------

::testing::AssertionResult showsPlasma(const ScreenPicture& picture)
{
    if (picture.empty())
        return ::testing::AssertionFailure() << "no picture";
    const float t = fitFrameTime(picture);
    long compared = 0;
    const long wrong = countWrongPixels(picture, t, 3.0f / 255.0f, &compared);
    // Small cells leave few pixels away from the seams in a preview.
    const long enough = std::max(500L, static_cast<long>(picture.width) * picture.height / 16);
    if (compared < enough || wrong != 0)
        return ::testing::AssertionFailure() << wrong << " of " << compared << " pixels of " << picture.width << " x "
                                             << picture.height << " differ from the plasma at t = " << t;
    return ::testing::AssertionSuccess();
}

bool sameColor(const unsigned char* pixel, const unsigned char* other)
{
    return pixel[0] == other[0] && pixel[1] == other[1] && pixel[2] == other[2];
}

bool sameColor(const unsigned char* pixel, const int* color)
{
    return pixel[0] == color[0] && pixel[1] == color[1] && pixel[2] == color[2];
}

// The About picture as the resource holds it: a 24-bit bottom-up BMP, rows
// padded to four bytes, pixels stored blue, green, red.
ScreenPicture readBmp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ScreenPicture picture;
    if (bytes.size() < 54 || bytes.compare(0, 2, "BM") != 0)
        return picture;
    auto number = [&](size_t at, size_t size) {
        unsigned long value = 0;
        for (size_t i = 0; i < size; ++i)
            value |= static_cast<unsigned long>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return value;
    };
    const size_t offset = number(10, 4);
    const int width = static_cast<int>(number(18, 4));
    const int height = static_cast<int>(number(22, 4));
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
    if (number(28, 2) != 24 || offset + stride * height > bytes.size())
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (int row = 0; row < height; ++row) {
        const char* from = bytes.data() + offset + stride * (height - 1 - row);
        for (int x = 0; x < width; ++x) {
            unsigned char* to = &picture.rgb[(static_cast<size_t>(row) * width + x) * 3];
            to[0] = static_cast<unsigned char>(from[x * 3 + 2]);
            to[1] = static_cast<unsigned char>(from[x * 3 + 1]);
            to[2] = static_cast<unsigned char>(from[x * 3]);
        }
    }
    return picture;
}

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The About window's colours.
const int kAboutBackground[3] = {177, 232, 179};
const int kTitleInk[3] = {0, 0, 0};
const int kAboutTextInk[3] = {0, 51, 255};

// Horizontal runs of inked pixels (at least 60 % of the way from the About
// background to the ink colour in every channel) in a rectangle of the
// screen: strokes are runs of up to 7 pixels, `wide` those of 2 and more.
struct StrokeWidths {
    long strokes = 0;
    long wide = 0;
    int longest = 0;
};

StrokeWidths measureStrokes(const ScreenPicture& shot, Rect rect, const int* ink)
{
    StrokeWidths widths;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        int run = 0;
        for (int x = rect.x; x <= rect.x + rect.width; ++x) {
            bool inked = x < rect.x + rect.width;
            for (int c = 0; c < 3 && inked; ++c) {
                const int span = ink[c] - kAboutBackground[c];
                const int toward = (shot.at(x, y)[c] - kAboutBackground[c]) * (span < 0 ? -1 : 1);
                inked = toward * 10 >= std::abs(span) * 6;
            }
            if (inked) {
                ++run;
                continue;
            }
            if (run > 0 && run < 8) {
                ++widths.strokes;
                widths.wide += run >= 2;
            }
            widths.longest = std::max(widths.longest, run);
            run = 0;
        }
    }
    return widths;
}

// ---------------------------------------------------------------------------
// The fixture: wine processes, the host dialog and its report
// ---------------------------------------------------------------------------

class WineProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !std::getenv("WINEPREFIX"))
            GTEST_SKIP() << "needs DISPLAY and WINEPREFIX: run tools/run_wine_tests.sh";
        ASSERT_TRUE(screen.isOpen());
        ASSERT_TRUE(fileExists(saverPath())) << saverPath() << ": build the windows preset first";
        ASSERT_TRUE(fileExists(hostPath())) << hostPath();
        runCommand("xdotool mousemove 5 5");
    }

    void TearDown() override
    {
        for (ChildProcess& process : started)
            stopChild(process);
        // Whatever the processes started (the host's screensaver, the browser
        // launcher) ends with the prefix's server.
        runCommand("wineserver -k >/dev/null 2>&1");
        runCommand("wineserver -w >/dev/null 2>&1");
        if (relayIncluded)
            runCommand("wine reg delete 'HKCU\\Software\\Wine\\Debug' /v RelayInclude /f >/dev/null 2>&1");
    }

    // Has Wine's relay trace (WINEDEBUG=+relay, on standard error) show the
    // calls of `functions` alone ("dll.Function;..."), in every Wine
    // process of the prefix until the test ends.
    void includeInRelayTrace(const std::string& functions)
    {
        relayIncluded = true;
        ASSERT_TRUE(runCommand("wine reg add 'HKCU\\Software\\Wine\\Debug' /v RelayInclude /t REG_SZ /d '" +
                               functions + "' /f >/dev/null 2>&1"));
    }

    ChildProcess& startWine(const std::vector<std::string>& args, bool pipes = false)
    {
        // The programs a host starts inherit the environment.
        std::vector<std::string> command;
        if (openGlTakenAway) {
            // opengl32.dll cannot be loaded, as where a machine's OpenGL is
            // unusable.
            const char* overrides = std::getenv("WINEDLLOVERRIDES");
            command.push_back(std::string("WINEDLLOVERRIDES=") +
                              (overrides && *overrides ? std::string(overrides) + ";" : "") + "opengl32=d");
        }
        if (traced)
            command.push_back("WINEDEBUG=+relay");
        if (command.empty()) {
            started.push_back(startChild("wine", args, pipes));
        } else {
            command.push_back("wine");
            command.insert(command.end(), args.begin(), args.end());
            started.push_back(startChild("env", command, pipes));
        }
        EXPECT_GT(started.back().pid, 0) << "cannot start wine";
        return started.back();
    }

    ChildProcess& startSaver(const std::vector<std::string>& switches)
    {
        std::vector<std::string> args = {saverPath()};
        args.insert(args.end(), switches.begin(), switches.end());
        return startWine(args);
    }

    // The host dialog with its steps (see preview_host.cpp).
    ChildProcess& startHost(const std::vector<std::string>& steps)
    {
        std::vector<std::string> args = {hostPath(), windowsPath(saverPath())};
        args.insert(args.end(), steps.begin(), steps.end());
        return startWine(args, true);
    }

    X11Window waitForWindow(const std::string& title, const ChildProcess& owner)
    {
        const X11Window window =
            screen.waitForTopLevel(title, 30s, [&] { return waitForChild(owner, 0ms) != -1; });
        if (!window)
            ADD_FAILURE() << "no window \"" << title << "\" appeared: " << childErrorOutput(owner);
        return window;
    }

    // The next line of the host's report that begins with `key`, without
    // the key; empty (and a failure) when none comes within `limit`.
    static std::string hostReport(ChildProcess& host, const std::string& key,
                                  std::chrono::milliseconds limit = 40s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        std::string line;
        while (readChildLine(host, &line, std::chrono::duration_cast<std::chrono::milliseconds>(
                                              end - std::chrono::steady_clock::now()))) {
            if (line.compare(0, key.size() + 1, key + " ") == 0)
                return line.substr(key.size() + 1);
        }
        ADD_FAILURE() << "the host reported no \"" << key << "\": " << childErrorOutput(host);
        return std::string();
    }

    static Rect hostRect(ChildProcess& host, const std::string& key, std::string* owner = nullptr,
                         unsigned long* handle = nullptr)
    {
        Rect rect;
        std::istringstream words(hostReport(host, key));
        words >> rect.x >> rect.y >> rect.width >> rect.height;
        std::string by;
        words >> by;
        if (owner)
            *owner = by;
        if (handle)
            words >> std::hex >> *handle;
        return rect;
    }

    // Checks that the host's windows came through: alive, with their own
    // window procedure and without GLFW's property (the preview area only
    // when the steps left it alive), and that the host exits with 0.
    static void expectHostWindowsUntouched(ChildProcess& host, bool previewDestroyed)
    {
        EXPECT_EQ(hostReport(host, "host dialog"), "alive");
        EXPECT_EQ(hostReport(host, "host dialog procedure"), "kept");
        EXPECT_EQ(hostReport(host, "host dialog property"), "none");
        if (previewDestroyed) {
            EXPECT_EQ(hostReport(host, "host preview"), "gone");
        } else {
            EXPECT_EQ(hostReport(host, "host preview"), "alive");
            EXPECT_EQ(hostReport(host, "host preview procedure"), "kept");
            EXPECT_EQ(hostReport(host, "host preview property"), "none");
        }
        EXPECT_EQ(childExitCode(waitForChild(host, 20s)), 0) << childErrorOutput(host);
    }

    // The whole screen shows a frame of the plasma.  A screenshot may catch
    // a frame half presented: one of three must fit.
    ::testing::AssertionResult screenShowsPlasma() const
    {
        ::testing::AssertionResult fits = showsPlasma(screen.grabAll());
        for (int retry = 0; retry < 2 && !fits; ++retry)
            fits = showsPlasma(screen.grabAll());
        return fits;
    }

    // Wine keeps the GL surface of a child window whose parent belongs to
    // another process off the screen (it cannot place it in that process's
    // X window); the frames the screensaver presents are read from there.
    ::testing::AssertionResult waitForPreviewPlasma(int width, int height)
    {
        ::testing::AssertionResult result = ::testing::AssertionFailure() << "no drawing surface of " << width
                                                                          << " x " << height;
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < end) {
            for (X11Window window : screen.findOffscreenWindows(width, height)) {
                result = showsPlasma(screen.grabWindow(window));
                if (result)
                    return result;
            }
            std::this_thread::sleep_for(300ms);
        }
        return result;
    }

    // The titles of the visible top-level windows of the Windows session,
    // from the top of its Z order down, one a line.
    std::string windowsOnTheScreen() const
    {
        std::string titles = commandOutput("wine '" + windowOrderPath() + "' 2>/dev/null");
        titles.erase(std::remove(titles.begin(), titles.end(), '\r'), titles.end());  // the console's line ends
        return titles;
    }

    X11Screen screen;
    std::deque<ChildProcess> started;  // stays put while tests hold references
    // Whether the Wine programs that the test starts from now on run
    // without OpenGL, and with the relay trace.
    bool openGlTakenAway = false;
    bool traced = false;
    bool relayIncluded = false;
};

// ---------------------------------------------------------------------------
// The executable
// ---------------------------------------------------------------------------

TEST_F(WineProgramTest, ScrIsAStaticGuiProgramWithItsResources)
{
    const std::string headers = commandOutput("x86_64-w64-mingw32-objdump -p '" + saverPath() + "'");
    EXPECT_NE(headers.find("(Windows GUI)"), std::string::npos) << "subsystem windows";
    for (const char* runtime : {"libstdc++", "libgcc", "libwinpthread"})
        EXPECT_EQ(headers.find(runtime), std::string::npos) << runtime << " must be linked in";
    EXPECT_EQ(std::system(("'" + std::string(QUENDRAL_CHECK_IMPORTS) + "' '" + saverPath() + "'").c_str()), 0);

    const std::string resources = commandOutput("x86_64-w64-mingw32-windres -i '" + saverPath() + "' -O rc");
    const std::string version = QUENDRAL_VERSION;
    for (const std::string& wanted :
         {std::string("101 2 /* RT_BITMAP */"), std::string("102 14 /* RT_GROUP_ICON */"),
          std::string("113 14 /* RT_GROUP_ICON */"), std::string("1 24 /* RT_MANIFEST */"),
          std::string("level=\"\"asInvoker\"\" uiAccess=\"\"false\"\""), std::string("1 VERSIONINFO"),
          std::string("VALUE \"ProductName\", \"Quendral Screensaver\""),
          std::string("VALUE \"ProductVersion\", \"" + version + "\""),
          std::string("VALUE \"FileVersion\", \"" + version + "\""), std::string("136 \"TEXTFILE\"")})
        EXPECT_NE(resources.find(wanted), std::string::npos) << wanted;
    std::string fileVersion = "FILEVERSION ";
    for (char c : version)
        fileVersion += c == '.' ? std::string(", ") : std::string(1, c);
    EXPECT_NE(resources.find(fileVersion + ", 0"), std::string::npos) << fileVersion;
}

// ---------------------------------------------------------------------------
// Full screen and input
// ---------------------------------------------------------------------------

class WineFullScreen : public WineProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(WineFullScreen, DrawsThePlasmaOverTheWholeScreen)
{
    std::vector<std::string> switches;
    if (GetParam()[0])
        switches.push_back(GetParam());
    ChildProcess& saver = startSaver(switches);
    ASSERT_NE(waitForWindow("QuendralScreensaver", saver), 0u);
    std::this_thread::sleep_for(1500ms);  // a few frames

    EXPECT_TRUE(screenShowsPlasma());
    EXPECT_EQ(waitForChild(saver, 0ms), -1) << "still running";
}

INSTANTIATE_TEST_SUITE_P(Switches, WineFullScreen, ::testing::Values("/s", ""),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[0] ? "Run" : "Default");
                         });

struct WineInputCase {
    const char* name;
    const char* press;    // xdotool arguments
    const char* release;  // what puts the input back afterwards
};

class WineInput : public WineProgramTest, public ::testing::WithParamInterface<WineInputCase> {};

TEST_P(WineInput, EndsTheProgramWithExitCodeZero)
{
    const WineInputCase& c = GetParam();
    ChildProcess& saver = startSaver({"/s"});
    ASSERT_NE(waitForWindow("QuendralScreensaver", saver), 0u);
    std::this_thread::sleep_for(1000ms);
    runCommand(std::string("xdotool mousemove 960 540 ") + c.press);
    const int status = waitForChild(saver, 10s);
    runCommand(std::string("xdotool ") + c.release);
    EXPECT_EQ(childExitCode(status), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Events, WineInput,
                         ::testing::Values(WineInputCase {"KeyPress", "keydown a", "keyup a"},
                                           WineInputCase {"LeftButton", "mousedown 1", "mouseup 1"}),
                         [](const ::testing::TestParamInfo<WineInputCase>& info) {
                             return std::string(info.param.name);
                         });

// ---------------------------------------------------------------------------
// The display may sleep
// ---------------------------------------------------------------------------

// The flags of SetThreadExecutionState that keep the display or the system
// awake, and the one that makes a call's flags stay in force.
constexpr unsigned long kEsSystemRequired = 0x1;
constexpr unsigned long kEsDisplayRequired = 0x2;
constexpr unsigned long kEsContinuous = 0x80000000;

// The arguments of every call of `function` in a relay trace of Wine
// (lines "0024:Call KERNEL32.SetThreadExecutionState(80000002) ret=...").
std::vector<unsigned long> relayedCalls(const std::string& trace, const std::string& function)
{
    std::vector<unsigned long> arguments;
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t call = line.find(":Call ");
        const size_t name = line.find("." + function + "(");
        if (call != std::string::npos && name != std::string::npos && call < name)
            arguments.push_back(std::strtoul(line.c_str() + name + function.size() + 2, nullptr, 16));
    }
    return arguments;
}

// The frames that GDI put into `window` according to a relay trace of
// user32.GetDC, user32.ReleaseDC and gdi32.SetDIBitsToDevice: calls of
// SetDIBitsToDevice of width x height pixels on a device context that
// GetDC gave for the window, which set every row.  Lines of a thread:
//   0024:Call user32.GetDC(0002006e) ret=...
//   0024:Ret  user32.GetDC() retval=44010050 ret=...
//   0024:Call gdi32.SetDIBitsToDevice(44010050,00000000,00000000,00000098,00000070,...) ret=...
//   0024:Ret  gdi32.SetDIBitsToDevice() retval=00000070 ret=...
long framesPutInto(const std::string& trace, unsigned long window, int width, int height)
{
    std::map<std::string, unsigned long> askedFor;  // thread -> the window of its GetDC call
    std::map<std::string, bool> drawing;            // thread -> a whole frame into the window awaits its result
    std::set<unsigned long> windowContexts;
    long frames = 0;
    std::istringstream lines(trace);
    std::string line;
    auto after = [&](const std::string& text) {
        const size_t at = line.find(text);
        return at == std::string::npos ? nullptr : line.c_str() + at + text.size();
    };
    while (std::getline(lines, line)) {
        const std::string thread = line.substr(0, line.find(':'));
        if (const char* argument = after(":Call user32.GetDC(")) {
            askedFor[thread] = std::strtoul(argument, nullptr, 16);
        } else if (const char* result = after(":Ret  user32.GetDC() retval=")) {
            if (askedFor[thread] == window)
                windowContexts.insert(std::strtoul(result, nullptr, 16));
        } else if (const char* arguments = after(":Call user32.ReleaseDC(")) {
            windowContexts.erase(std::strtoul(std::strchr(arguments, ',') + 1, nullptr, 16));
        } else if (const char* arguments = after(":Call gdi32.SetDIBitsToDevice(")) {
            std::vector<unsigned long> values;
            for (const char* at = arguments; at && values.size() < 5; at = std::strchr(at, ',')) {
                at += *at == ',';
                values.push_back(std::strtoul(at, nullptr, 16));
            }
            drawing[thread] = values.size() == 5 && windowContexts.count(values[0]) &&
                              values[3] == static_cast<unsigned long>(width) &&
                              values[4] == static_cast<unsigned long>(height);
        } else if (const char* result = after(":Ret  gdi32.SetDIBitsToDevice() retval=")) {
            frames += drawing[thread] && std::strtoul(result, nullptr, 16) == static_cast<unsigned long>(height);
            drawing[thread] = false;
        }
    }
    return frames;
}

// GLFW's Win32 full-screen window asks for ES_DISPLAY_REQUIRED while it
// holds its monitor; a screensaver must let the display sleep.  Wine's
// relay trace shows every call of SetThreadExecutionState (and of
// CreateWindowExW, which shows that the trace works); the flags of the last
// call with ES_CONTINUOUS are those in force.
TEST_F(WineProgramTest, LeavesNoDisplayOrSystemRequiredInForce)
{
    ASSERT_NO_FATAL_FAILURE(includeInRelayTrace(
        "kernel32.SetThreadExecutionState;kernelbase.SetThreadExecutionState;user32.CreateWindowExW"));
    traced = true;
    ChildProcess& saver = startSaver({"/s"});
    const bool shown = waitForWindow("QuendralScreensaver", saver) != 0;
    std::this_thread::sleep_for(1500ms);  // a few frames
    const std::string trace = childErrorOutput(saver);
    stopChild(saver);
    ASSERT_TRUE(shown);

    ASSERT_FALSE(relayedCalls(trace, "CreateWindowExW").empty()) << "no relay trace:\n" << trace.substr(0, 4000);
    unsigned long inForce = 0;
    std::ostringstream calls;
    for (unsigned long flags : relayedCalls(trace, "SetThreadExecutionState")) {
        calls << std::hex << " 0x" << flags;
        if (flags & kEsContinuous)
            inForce = flags & ~kEsContinuous;
    }
    EXPECT_EQ(inForce & (kEsDisplayRequired | kEsSystemRequired), 0u)
        << "in force: 0x" << std::hex << inForce << "; the calls:" << calls.str();
}

// ---------------------------------------------------------------------------
// Failures shown over the full-screen window
// ---------------------------------------------------------------------------

// A shader that does not compile is reported after the full-screen window,
// a topmost one, is up: each of its two boxes (the compile log, then the
// message) is the top window, with the keyboard focus, so that Enter,
// pressed by someone who can read it, dismisses it.  Then the saver ends
// with 0.  Wine's OpenGL is llvmpipe, on which the saver draws on the
// processor unless it is told to use OpenGL.
TEST_F(WineProgramTest, FailureBoxesComeUpAboveTheFullScreenWindow)
{
    ASSERT_TRUE(fileExists(brokenShaderSaverPath())) << brokenShaderSaverPath();
    // OpenGL draws because it is asked to: by itself the saver would paint
    // with the processor on Wine's llvmpipe, and compile nothing.
    ChildProcess& saver = startWine({brokenShaderSaverPath(), "/s", "--renderer", "gl"});
    const X11Window window = waitForWindow("QuendralScreensaver", saver);
    ASSERT_NE(window, 0u);

    X11Window shown = 0;
    for (const char* box : {"compile log", "message"}) {
        X11Window found = 0;
        const auto end = std::chrono::steady_clock::now() + 30s;
        while (std::chrono::steady_clock::now() < end && waitForChild(saver, 0ms) == -1) {
            found = screen.findTopLevel("Debug");
            if (found && found != shown)
                break;
            found = 0;
            std::this_thread::sleep_for(100ms);
        }
        ASSERT_NE(found, 0u) << "no " << box << " box came up: " << childErrorOutput(saver);
        std::this_thread::sleep_for(500ms);  // settled
        EXPECT_TRUE(screen.isAbove(found, window)) << "the " << box << " box lies under the full-screen window";
        // Windows keeps topmost windows, such as the full-screen one, above
        // all others, whatever the X server's stacking says: the box must be
        // the top visible window in Windows' own order.
        const std::string order = windowsOnTheScreen();
        EXPECT_EQ(order.compare(0, 5, "Debug"), 0) << "the " << box << " box is not the top window:\n" << order;
        runCommand("xdotool key Return");
        shown = found;
    }
    EXPECT_EQ(childExitCode(waitForChild(saver, 20s)), 0) << childErrorOutput(saver);
}

// ---------------------------------------------------------------------------
// The DLL search
// ---------------------------------------------------------------------------

// A .scr run from a folder that holds a DLL of the name of one it loads
// (dinput8.dll, which GLFW loads): with Wine told to prefer native DLLs, as
// Windows does for DLLs that are no known DLLs, the planted one is not
// loaded, and the saver still draws.
TEST_F(WineProgramTest, DllPlantedBesideTheScrIsNotLoaded)
{
    ASSERT_TRUE(fileExists(plantedDllPath())) << plantedDllPath();
    char pattern[] = "/tmp/quendral-planted-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string saver = folder + "/QuendralScreensaver.scr";
    const std::string marker = folder + "/planted_dll_loaded";
    ASSERT_TRUE(runCommand("cp '" + saverPath() + "' '" + saver + "' && cp '" + plantedDllPath() + "' '" + folder +
                           "/dinput8.dll'"));

    started.push_back(
        startChild("env", {"WINEDLLOVERRIDES=dinput8=n,b;mscoree,mshtml=", "wine", saver, "/s"}));
    ChildProcess& run = started.back();
    ASSERT_NE(waitForWindow("QuendralScreensaver", run), 0u);
    std::this_thread::sleep_for(1500ms);  // a few frames

    EXPECT_TRUE(screenShowsPlasma());
    EXPECT_FALSE(fileExists(marker)) << "the DLL beside the .scr was loaded";

    stopChild(run);
    runCommand("rm -rf '" + folder + "'");
}

// ---------------------------------------------------------------------------
// The instance event
// ---------------------------------------------------------------------------

TEST_F(WineProgramTest, InstanceEventStopsASecondDefaultOrPreviewButNotRun)
{
    ChildProcess& first = startSaver({});
    ASSERT_NE(waitForWindow("QuendralScreensaver", first), 0u);

    ChildProcess& second = startSaver({});
    EXPECT_EQ(childExitCode(waitForChild(second, 20s)), 0) << "a second default instance ends with 0";

    ChildProcess& host = startHost({"exit=20000", "area"});
    EXPECT_EQ(hostReport(host, "saver"), "exit 0") << "so does a preview";
    EXPECT_EQ(hostReport(host, "drawn"), "none") << "without drawing";
    expectHostWindowsUntouched(host, false);

    EXPECT_EQ(waitForChild(first, 0ms), -1) << "the first instance keeps running";

    ChildProcess& run = startSaver({"/s"});
    EXPECT_EQ(waitForChild(run, 4s), -1) << "/s starts regardless";
    // Its window takes the focus; GLFW minimises the first one, which then
    // ends with 0 instead of running on unseen.
    EXPECT_EQ(childExitCode(waitForChild(first, 10s)), 0) << "the first instance, minimised, ends";
}

TEST_F(WineProgramTest, RunningRunInstanceDoesNotStopAPreview)
{
    ChildProcess& run = startSaver({"/s"});
    ASSERT_NE(waitForWindow("QuendralScreensaver", run), 0u);

    ChildProcess& host = startHost({"drawn=30000", "area", "exit=2000"});
    std::string owner;
    const Rect drawn = hostRect(host, "drawn", &owner);
    EXPECT_EQ(owner, "saver");
    EXPECT_EQ(drawn.width, 152);
    EXPECT_EQ(hostReport(host, "saver"), "running");
    expectHostWindowsUntouched(host, false);
}

// ---------------------------------------------------------------------------
// The preview in the host dialog
// ---------------------------------------------------------------------------

// With OpenGL, whose frames in a window of another process's window Wine
// keeps where the test can read them (on llvmpipe the saver would draw on
// the processor: WineWithoutOpenGl tests that preview).
TEST_F(WineProgramTest, PreviewDrawsIntoTheAreaFollowsItsSizeAndEndsWhenDisabled)
{
    ChildProcess& host = startHost({"switch=--renderer", "switch=gl", "drawn=30000", "area", "pause",
                                    "resize=200x150", "wait=1500", "area", "pause", "disable", "exit=15000"});
    std::string owner;
    const Rect area = hostRect(host, "area");
    const Rect drawn = hostRect(host, "drawn", &owner);
    EXPECT_EQ(area.width, 152);
    EXPECT_EQ(area.height, 112);
    EXPECT_EQ(owner, "saver") << "the screensaver draws in a window of its own";
    EXPECT_TRUE(drawn.x == area.x && drawn.y == area.y && drawn.width == area.width && drawn.height == area.height)
        << "it covers the whole area: " << drawn.x << "," << drawn.y << " " << drawn.width << " x " << drawn.height;
    EXPECT_TRUE(waitForPreviewPlasma(152, 112));
    writeChildLine(host, "");

    const Rect resizedArea = hostRect(host, "area");
    const Rect resizedDrawn = hostRect(host, "drawn", &owner);
    EXPECT_EQ(resizedArea.width, 200);
    EXPECT_EQ(resizedArea.height, 150);
    EXPECT_EQ(resizedDrawn.width, 200) << "the drawing window follows the area";
    EXPECT_EQ(resizedDrawn.height, 150);
    EXPECT_TRUE(waitForPreviewPlasma(200, 150)) << "the frames use the new size";
    writeChildLine(host, "");

    EXPECT_EQ(hostReport(host, "saver"), "exit 0") << "disabling the area ends the preview";
    expectHostWindowsUntouched(host, false);
}

TEST_F(WineProgramTest, PreviewEndsWhenTheAreaIsDestroyed)
{
    ChildProcess& host = startHost({"drawn=30000", "wait=1000", "destroy", "exit=15000"});
    EXPECT_EQ(hostReport(host, "saver"), "exit 0");
    expectHostWindowsUntouched(host, true);
}

// ---------------------------------------------------------------------------
// The About window
// ---------------------------------------------------------------------------

class WineAboutTest : public WineProgramTest {
protected:
    // Starts "/c" and finds the window's client area on the screen.  Wine
    // without a window manager maps just the client area as the X window;
    // the frame it leaves out is as wide on every side but the caption.
    void openAbout()
    {
        about = &startSaver({"/c"});
        const X11Window window = waitForWindow("About", *about);
        ASSERT_NE(window, 0u);
        std::this_thread::sleep_for(1000ms);  // painted
        ASSERT_TRUE(screen.windowRect(window, &client.x, &client.y, &client.width, &client.height));
    }

    // The About window's client area as the screen shows it.
    ScreenPicture clientPicture() const
    {
        return screen.grab(client.x, client.y, client.width, client.height);
    }

    const unsigned char* pixel(const ScreenPicture& shot, int clientX, int clientY) const
    {
        return shot.at(client.x + clientX, client.y + clientY);
    }

    ChildProcess* about = nullptr;
    Rect client;
};

TEST_F(WineAboutTest, ShowsTheTitleThePictureAndTheTextOnGreenAndClosesWithZero)
{
    ASSERT_NO_FATAL_FAILURE(openAbout());
    const ScreenPicture shot = screen.grabAll();
    ASSERT_FALSE(shot.empty());

    // Centred on the screen: the outer rectangle of 400 x 300 starts at
    // ((width - 400) / 2, (height - 300) / 2).
    const int outerX = (screen.width() - 400) / 2;
    const int outerY = (screen.height() - 300) / 2;
    const int frame = (400 - client.width) / 2;
    EXPECT_EQ(client.x - outerX, frame);
    EXPECT_EQ(300 - client.height - (client.y - outerY), frame) << "the bottom frame is as wide as the sides";
    EXPECT_GT(client.y - outerY, frame) << "a caption above the client area";

    // The light green fills the client area from its first pixel.
    for (const auto& [x, y] : std::vector<std::pair<int, int>> {{0, 0}, {5, 100}, {client.width - 1, 5}, {300, 45},
                                                                {10, client.height - 1}, {130, 140}})
        EXPECT_TRUE(sameColor(pixel(shot, x, y), kAboutBackground)) << "background at " << x << "," << y;

    // The picture, pixel for pixel, at client (142, 55).
    const ScreenPicture bitmap = readBmp(QUENDRAL_ABOUT_BITMAP);
    ASSERT_EQ(bitmap.width, 110);
    ASSERT_EQ(bitmap.height, 83);
    long differing = 0;
    for (int y = 0; y < bitmap.height; ++y) {
        for (int x = 0; x < bitmap.width; ++x) {
            differing += !sameColor(pixel(shot, 142 + x, 55 + y), bitmap.at(x, y));
        }
    }
    EXPECT_EQ(differing, 0) << "pixels of the picture that differ";
    EXPECT_TRUE(sameColor(pixel(shot, 141, 55), kAboutBackground) && sameColor(pixel(shot, 142, 54), kAboutBackground))
        << "the picture starts exactly there";

    // Texts on the background, without boxes of another colour: every pixel
    // of a text's rectangle lies between the background and the text colour,
    // channel by channel (anti-aliasing mixes the two).
    struct TextArea {
        const char* name;
        Rect rect;
        const int* ink;
    };
    const TextArea texts[] = {
        {"title", {90, 20, 280, 20}, kTitleInk},
        {"about text", {20, 150, std::min(380, client.width - 20), 55}, kAboutTextInk},
    };
    for (const TextArea& text : texts) {
        long inked = 0;
        long outside = 0;
        for (int y = text.rect.y; y < text.rect.y + text.rect.height; ++y) {
            for (int x = text.rect.x; x < text.rect.x + text.rect.width; ++x) {
                const unsigned char* got = pixel(shot, x, y);
                bool between = true;
                for (int c = 0; c < 3; ++c) {
                    const int low = std::min(kAboutBackground[c], text.ink[c]) - 2;
                    const int high = std::max(kAboutBackground[c], text.ink[c]) + 2;
                    between = between && got[c] >= low && got[c] <= high;
                }
                outside += !between;
                inked += sameColor(got, text.ink);
            }
        }
        EXPECT_EQ(outside, 0) << text.name << ": pixels of neither the text nor the background";
        EXPECT_GT(inked, 40) << text.name << ": pixels in the text colour itself";
    }

    // The title is bold and underlined: its strokes are wider than those of
    // the about text in the regular weight, and one row is inked across
    // the whole title.
    const StrokeWidths title = measureStrokes(shot, {client.x + 90, client.y + 20, 280, 20}, kTitleInk);
    const StrokeWidths regular = measureStrokes(
        shot, {client.x + 20, client.y + 150, std::min(380, client.width - 20), 55}, kAboutTextInk);
    ASSERT_GT(title.strokes, 50);
    ASSERT_GT(regular.strokes, 50);
    // Wine draws about 60 % of the bold strokes and 15 % of the regular ones
    // two pixels wide or more.
    EXPECT_GT(title.wide * 100, title.strokes * 40) << title.wide << " of " << title.strokes << " title strokes";
    EXPECT_GT(title.wide * regular.strokes, 2 * regular.wide * title.strokes)
        << "title " << title.wide << " of " << title.strokes << ", about text " << regular.wide << " of "
        << regular.strokes;
    EXPECT_GT(title.longest, 100) << "the underline";

    ASSERT_TRUE(screen.requestClose(screen.findTopLevel("About")));
    EXPECT_EQ(childExitCode(waitForChild(*about, 10s)), 0);
}

// Wine opens web addresses with winebrowser, which runs xdg-open: this one,
// first in PATH while it lives, writes down what it was given.
class FakeBrowser {
public:
    FakeBrowser()
    {
        char pattern[] = "/tmp/quendral_browser_XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        directory_ = pattern;
        std::ofstream(directory_ + "/xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << directory_
                                               << "/opened.txt'\n";
        ::chmod((directory_ + "/xdg-open").c_str(), 0755);
        oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (directory_ + ":" + oldPath_).c_str(), 1);
    }
    ~FakeBrowser()
    {
        if (directory_.empty())
            return;
        ::setenv("PATH", oldPath_.c_str(), 1);
        runCommand("rm -rf '" + directory_ + "'");
    }
    FakeBrowser(const FakeBrowser&) = delete;
    FakeBrowser& operator=(const FakeBrowser&) = delete;

    bool ready() const { return !directory_.empty(); }

    // The arguments of every start so far, one a line.
    std::string opened() const
    {
        std::ifstream in(directory_ + "/opened.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string directory_;
    std::string oldPath_;
};

TEST_F(WineAboutTest, VisitWebsiteOpensTheSiteAndLeavesTheWindowOpen)
{
    FakeBrowser browser;
    ASSERT_TRUE(browser.ready());
    ASSERT_NO_FATAL_FAILURE(openAbout());
    auto click = [&](int x, int y) {
        runCommand("xdotool mousemove " + std::to_string(client.x + x) + " " + std::to_string(client.y + y) +
                   " click 1");
    };

    click(60, 160);  // the about text
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(browser.opened(), "") << "the about text is no link";

    click(200, 226);  // "Visit website"
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (browser.opened().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(200ms);
    // Wine hands the address on in its canonical form, with the empty path
    // written as "/".
    const std::string address = browser.opened();
    EXPECT_TRUE(address == "https://quendral.example.com?utm_source=About\n" ||
                address == "https://quendral.example.com/?utm_source=About\n")
        << address;

    std::this_thread::sleep_for(500ms);
    EXPECT_NE(screen.findTopLevel("About"), 0u) << "the window stays open";
    EXPECT_EQ(waitForChild(*about, 0ms), -1);

    runCommand("xdotool key alt+F4");
    EXPECT_EQ(childExitCode(waitForChild(*about, 10s)), 0);
}

// ---------------------------------------------------------------------------
// Without OpenGL: the CPU renderer draws, through GDI
// ---------------------------------------------------------------------------

class WineWithoutOpenGl : public WineProgramTest {
protected:
    void SetUp() override
    {
        WineProgramTest::SetUp();
        openGlTakenAway = true;
    }
};

TEST_F(WineWithoutOpenGl, FullScreenDrawsThePlasmaWithoutAMessageBox)
{
    ChildProcess& saver = startSaver({"/s"});
    ASSERT_NE(waitForWindow("QuendralScreensaver", saver), 0u);
    std::this_thread::sleep_for(1500ms);  // a few frames

    EXPECT_TRUE(screenShowsPlasma());
    EXPECT_EQ(waitForChild(saver, 0ms), -1) << "still running";
    // The full-screen window is the only one: no box of a failed OpenGL
    // attempt, none of a failure.
    EXPECT_EQ(windowsOnTheScreen(), "QuendralScreensaver (topmost)\n");

    runCommand("xdotool mousemove 960 540 keydown a");
    const int status = waitForChild(saver, 10s);
    runCommand("xdotool keyup a");
    EXPECT_EQ(childExitCode(status), 0) << "a key ends it";
}

// What GDI draws into a child window of another process's window does not
// reach the screen under Wine (only OpenGL's surfaces of such windows are
// kept, off the screen): the frames are seen in Wine's trace of the calls
// that put them into the screensaver's window inside the preview area, at
// the area's size and at its new size once the host resizes it.
TEST_F(WineWithoutOpenGl, PreviewDrawsIntoItsWindowInsideTheHostAndFollowsItsSize)
{
    ASSERT_NO_FATAL_FAILURE(includeInRelayTrace("user32.GetDC;user32.ReleaseDC;gdi32.SetDIBitsToDevice"));
    traced = true;
    ChildProcess& host =
        startHost({"drawn=30000", "area", "wait=3000", "resize=200x150", "wait=3000", "area", "exit=2000"});
    std::string owner;
    unsigned long handle = 0;
    const Rect area = hostRect(host, "area");
    const Rect drawn = hostRect(host, "drawn", &owner, &handle);
    EXPECT_EQ(owner, "saver") << "the screensaver draws in a window of its own";
    EXPECT_TRUE(drawn.x == area.x && drawn.y == area.y && drawn.width == area.width && drawn.height == area.height)
        << "it covers the whole area: " << drawn.x << "," << drawn.y << " " << drawn.width << " x " << drawn.height;
    const Rect resized = hostRect(host, "drawn");
    EXPECT_EQ(resized.width, 200) << "the drawing window follows the area";
    EXPECT_EQ(resized.height, 150);
    EXPECT_EQ(hostReport(host, "saver"), "running");
    expectHostWindowsUntouched(host, false);

    // The screensaver's trace goes to the host's standard error, which it
    // inherits.  Three seconds at its pace are far more than ten frames.
    const std::string trace = childErrorOutput(host);
    EXPECT_GE(framesPutInto(trace, handle, 152, 112), 10) << "whole frames put into the window " << std::hex << handle;
    EXPECT_GE(framesPutInto(trace, handle, 200, 150), 10) << "whole frames of the new size";
}

class WineAboutWithoutOpenGl : public WineAboutTest {};

// The About window draws without OpenGL: it is the same, pixel for pixel,
// with opengl32.dll and without.
TEST_F(WineAboutWithoutOpenGl, IsTheSameWithAndWithoutOpenGl)
{
    ScreenPicture pictures[2];
    for (bool takenAway : {false, true}) {
        openGlTakenAway = takenAway;
        ASSERT_NO_FATAL_FAILURE(openAbout());
        pictures[takenAway] = clientPicture();
        ASSERT_FALSE(pictures[takenAway].empty());
        EXPECT_EQ(windowsOnTheScreen(), "About\n");
        ASSERT_TRUE(screen.requestClose(screen.findTopLevel("About")));
        EXPECT_EQ(childExitCode(waitForChild(*about, 10s)), 0);
        runCommand("wineserver -w >/dev/null 2>&1");
    }
    ASSERT_EQ(pictures[1].width, pictures[0].width);
    ASSERT_EQ(pictures[1].height, pictures[0].height);
    EXPECT_TRUE(pictures[1].rgb == pictures[0].rgb) << "the About window differs without OpenGL";
}

}  // namespace
