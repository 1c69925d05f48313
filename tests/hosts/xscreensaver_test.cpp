// The installed program under the real XScreenSaver 6: listed in a
// temporary ~/.xscreensaver, started by `xscreensaver-command -activate`
// inside XScreenSaver's own window, and ended by `-deactivate`.
//
// XScreenSaver starts no saver as root ("running as root: not launching
// hacks"): when the tests run as root, the daemon and its commands run as
// nobody (uid 65534), with the X server opened to local users.
#include "support/child_process.h"
#include "support/plasma_match.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const char kNobody[] = "65534";

class XScreenSaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test command provides one)";
        ASSERT_TRUE(screen.isOpen());
        ASSERT_TRUE(runCommand("command -v xscreensaver xscreensaver-command >/dev/null"))
            << "XScreenSaver is not installed (tools/setup.sh installs it)";

        char pattern[] = "/tmp/quendral_xscreensaver_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        ::chmod(folder.c_str(), 0755);
        home = folder + "/home";
        program = folder + "/prefix/libexec/xscreensaver/quendral-screensaver";
        ASSERT_TRUE(runCommand("'" CMAKE_COMMAND "' --install '" QUENDRAL_BUILD_DIR "' --prefix '" + folder +
                               "/prefix' >/dev/null"));
        ASSERT_EQ(::access(program.c_str(), X_OK), 0) << program;

        ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
        std::ofstream settings(home + "/.xscreensaver");
        settings << "timeout: 0:30:00\n"
                    "lock: False\n"
                    "fade: False\n"
                    "unfade: False\n"
                    "splash: False\n"
                    "dpmsEnabled: False\n"
                    "mode: one\n"
                    "selected: 0\n"
                    "programs: GL: "
                 << program << " --root \\n\n";
        settings.close();
        if (::getuid() == 0) {
            ASSERT_TRUE(runCommand("chown -R " + std::string(kNobody) + ":" + kNobody + " '" + home + "'"));
            ASSERT_TRUE(runCommand("xhost +local: >/dev/null"));
            openedDisplay = true;
        }

        const std::vector<std::string> line = asDaemonUser({"xscreensaver", "-no-splash"});
        daemon = startChild(line.front(), std::vector<std::string>(line.begin() + 1, line.end()));
        ASSERT_GT(daemon.pid, 0);
        bool answering = false;
        for (int i = 0; i < 100 && !answering && waitForChild(daemon, 0ms) == -1; ++i) {
            answering = command("-version");
            if (!answering)
                std::this_thread::sleep_for(100ms);
        }
        ASSERT_TRUE(answering) << childErrorOutput(daemon);
    }

    void TearDown() override
    {
        if (daemon.pid > 0) {
            command("-exit");
            waitForChild(daemon, 3s);
            stopChild(daemon);
        }
        if (openedDisplay)
            runCommand("xhost -local: >/dev/null");
        if (!folder.empty())
            runCommand("rm -rf '" + folder + "'");
    }

    // The command line that runs `args` as the daemon's user, with the
    // temporary home folder.
    std::vector<std::string> asDaemonUser(const std::vector<std::string>& args) const
    {
        std::vector<std::string> line;
        if (::getuid() == 0)
            line = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        line.insert(line.end(), {"env", "HOME=" + home});
        line.insert(line.end(), args.begin(), args.end());
        return line;
    }

    // Runs xscreensaver-command with `option` as the daemon's user.
    bool command(const std::string& option) const
    {
        std::string text;
        for (const std::string& word : asDaemonUser({"xscreensaver-command", option}))
            text += "'" + word + "' ";
        return runCommand(text + ">/dev/null 2>&1");
    }

    // The process that runs the installed program, or 0.
    long saverProcess() const
    {
        long found = 0;
        DIR* processes = ::opendir("/proc");
        while (processes && !found) {
            const dirent* entry = ::readdir(processes);
            if (!entry)
                break;
            char exe[4096];
            const std::string link = std::string("/proc/") + entry->d_name + "/exe";
            const ssize_t length = ::readlink(link.c_str(), exe, sizeof exe - 1);
            if (length > 0 && std::string(exe, static_cast<size_t>(length)) == program)
                found = std::atol(entry->d_name);
        }
        if (processes)
            ::closedir(processes);
        return found;
    }

    static bool processRuns(long pid)
    {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string field;
        std::getline(stat, field, ')');  // pid and the name in parentheses
        char state = 0;
        stat >> state;
        return stat && state != 'Z';
    }

    X11Screen screen;
    std::string folder;
    std::string home;
    std::string program;
    bool openedDisplay = false;
    ChildProcess daemon;
};

TEST_F(XScreenSaverTest, RunsTheInstalledProgramInsideItsWindowUntilDeactivated)
{
    ASSERT_TRUE(command("-activate"));

    // XScreenSaver marks its own window with the pid of the saver it runs
    // there; the program's window, inside it, has the same mark.
    long pid = 0;
    X11Window drawing = 0;
    for (int i = 0; i < 300 && !drawing; ++i) {
        std::this_thread::sleep_for(100ms);
        if (!pid)
            pid = saverProcess();
        const std::vector<X11Window> marked = pid ? screen.windowsOfProcess(pid) : std::vector<X11Window>();
        for (X11Window window : marked) {
            for (X11Window other : marked) {
                if (screen.parentOf(window) == other)
                    drawing = window;
            }
        }
    }
    ASSERT_NE(pid, 0) << "XScreenSaver started no quendral-screensaver: " << childErrorOutput(daemon);
    ASSERT_NE(drawing, 0u) << "the program draws in no window inside XScreenSaver's";
    EXPECT_EQ(screen.parentOf(screen.parentOf(drawing)), screen.root()) << "XScreenSaver's window is top-level";
    EXPECT_TRUE(screen.mappedTopLevelsOfClient(drawing).empty()) << "the program maps a top-level window";

    // XScreenSaver's window covers the screen, and so does the plasma.
    const ScreenPlasmaFit fit = waitForScreenPlasma(screen);
    EXPECT_EQ(fit.wrong, 0) << fit.wrong << " of " << fit.compared << " pixels differ from the plasma at t = " << fit.t;
    EXPECT_GT(fit.compared, fit.pixels / 3);
    EXPECT_TRUE(processRuns(pid));

    ASSERT_TRUE(command("-deactivate"));
    const auto end = std::chrono::steady_clock::now() + 1s;
    while (processRuns(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(processRuns(pid)) << "still running a second after -deactivate";
}

}  // namespace
