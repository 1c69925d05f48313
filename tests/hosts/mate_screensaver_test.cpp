// The installed program under the real mate-screensaver (Debian 12's 1.26),
// as its desktop entry lists it: in a session of its own
// (dbus-run-session), as an unprivileged user (nobody, uid 65534), with
// `gsettings` for org.mate.screensaver set to mode 'single' and the theme
// "screensavers-quendral-screensaver".  `mate-screensaver-command --activate`
// makes it run the program in its window; `--deactivate` ends it.
//
// mate-screensaver runs a theme's program only from the folders where the
// screensavers are installed (/usr/libexec/xscreensaver among them), so the
// test installs into a temporary folder with the prefix /usr (DESTDIR) and,
// in a mount namespace of its own (`unshare -m`, which needs root), puts
// that folder's libexec/xscreensaver over /usr/libexec/xscreensaver.  The
// desktop entry is found through XDG_DATA_DIRS.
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
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

const char kInstalledProgram[] = "/usr/libexec/xscreensaver/quendral-screensaver";

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value of one variable in a process's environment, or "".
std::string environmentOf(long pid, const std::string& name)
{
    const std::string text = fileBytes("/proc/" + std::to_string(pid) + "/environ");
    std::istringstream entries(text);
    std::string entry;
    while (std::getline(entries, entry, '\0')) {
        if (entry.compare(0, name.size() + 1, name + "=") == 0)
            return entry.substr(name.size() + 1);
    }
    return std::string();
}

long parentOfProcess(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    std::getline(stat, field, ')');  // pid and the name in parentheses
    char state = 0;
    long parent = 0;
    stat >> state >> parent;
    return stat ? parent : 0;
}

bool processRuns(long pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    std::getline(stat, field, ')');
    char state = 0;
    stat >> state;
    return stat && state != 'Z';
}

class MateScreensaverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X display (the test command provides one)";
        if (::getuid() != 0)
            GTEST_SKIP() << "needs root: a mount namespace puts the program where mate-screensaver runs savers from";
        ASSERT_TRUE(screen.isOpen());
        ASSERT_TRUE(runCommand("command -v mate-screensaver mate-screensaver-command dbus-run-session gsettings "
                               "unshare setpriv >/dev/null"))
            << "mate-screensaver is not installed (tools/setup.sh installs it)";

        char pattern[] = "/tmp/quendral_mate_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        ::chmod(folder.c_str(), 0755);
        destination = folder + "/root";
        ASSERT_TRUE(runCommand("DESTDIR='" + destination + "' '" CMAKE_COMMAND "' --install '" QUENDRAL_BUILD_DIR
                               "' --prefix /usr >/dev/null"));
        ASSERT_EQ(::access((destination + kInstalledProgram).c_str(), X_OK), 0);
        const std::string entry = fileBytes(destination + "/usr/share/applications/screensavers/quendral-screensaver.desktop");
        ASSERT_NE(entry.find(std::string("\nExec=") + kInstalledProgram + " --root\n"), std::string::npos) << entry;

        // The session: settings, then the daemon, then one
        // mate-screensaver-command per line read, each answered on stdout.
        const std::string home = folder + "/home";
        const std::string runtime = folder + "/runtime";
        ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
        ASSERT_EQ(::mkdir(runtime.c_str(), 0700), 0);
        std::ofstream script(folder + "/session.sh");
        script << "gsettings set org.mate.screensaver mode single\n"
                  "gsettings set org.mate.screensaver themes \"['screensavers-quendral-screensaver']\"\n"
                  "gsettings set org.mate.screensaver lock-enabled false\n"
                  "gsettings set org.mate.screensaver idle-activation-enabled false\n"
                  "echo \"quendral: themes $(gsettings get org.mate.screensaver themes)\"\n"
                  "mate-screensaver --no-daemon >\"$HOME/daemon.log\" 2>&1 &\n"
                  "for i in $(seq 100); do\n"
                  "  mate-screensaver-command --query >/dev/null 2>&1 && break\n"
                  "  sleep 0.1\n"
                  "done\n"
                  "echo quendral: ready\n"
                  "while read -r option; do\n"
                  "  mate-screensaver-command \"--$option\" >/dev/null 2>&1\n"
                  "  echo \"quendral: done $option $?\"\n"
                  "done\n"
                  "mate-screensaver-command --exit >/dev/null 2>&1\n"
                  "wait\n";
        script.close();
        ASSERT_TRUE(runCommand("chown -R 65534:65534 '" + home + "' '" + runtime + "'"));
        ASSERT_TRUE(runCommand("xhost +local: >/dev/null"));
        openedDisplay = true;

        const std::string inside =
            "mount --bind '" + destination + "/usr/libexec/xscreensaver' /usr/libexec/xscreensaver && "
            "exec setpriv --reuid=65534 --regid=65534 --clear-groups env -i PATH=/usr/bin:/bin "
            "DISPLAY=\"$DISPLAY\" HOME='" + home + "' XDG_RUNTIME_DIR='" + runtime + "' XDG_CURRENT_DESKTOP=MATE NO_AT_BRIDGE=1 "
            "XDG_DATA_DIRS='" + destination + "/usr/share:/usr/share' dbus-run-session -- sh '" + folder +
            "/session.sh'";
        session = startChild("unshare", {"-m", "sh", "-c", inside}, true);
        ASSERT_GT(session.pid, 0);
        EXPECT_EQ(reply(), "themes ['screensavers-quendral-screensaver']") << childErrorOutput(session);
        ASSERT_EQ(reply(), "ready") << childErrorOutput(session);
    }

    void TearDown() override
    {
        if (session.pid > 0) {
            writeChildLine(session, "deactivate");
            ::close(session.input);
            session.input = -1;
            waitForChild(session, 5s);
            stopChild(session);
        }
        if (openedDisplay)
            runCommand("xhost -local: >/dev/null");
        if (!folder.empty())
            runCommand("rm -rf '" + folder + "'");
    }

    // The session script's next line (the D-Bus daemon writes there too).
    std::string reply()
    {
        const std::string mark = "quendral: ";
        std::string line;
        while (readChildLine(session, &line, 20s)) {
            if (line.compare(0, mark.size(), mark) == 0)
                return line.substr(mark.size());
        }
        return std::string();
    }

    // Runs mate-screensaver-command with `--option` in the session.
    bool command(const std::string& option)
    {
        return writeChildLine(session, option) && reply() == "done " + option + " 0";
    }

    // The process that runs the installed program in our session, or 0.
    long saverProcess() const
    {
        long found = 0;
        DIR* processes = ::opendir("/proc");
        while (processes && !found) {
            const dirent* entry = ::readdir(processes);
            if (!entry)
                break;
            const long pid = std::atol(entry->d_name);
            if (pid <= 0)
                continue;
            const std::string command = fileBytes("/proc/" + std::to_string(pid) + "/cmdline");
            if (command.compare(0, command.find('\0'), kInstalledProgram) != 0)
                continue;
            for (long up = parentOfProcess(pid); up > 1 && !found; up = parentOfProcess(up))
                found = up == session.pid ? pid : 0;
        }
        if (processes)
            ::closedir(processes);
        return found;
    }

    X11Screen screen;
    std::string folder;
    std::string destination;
    bool openedDisplay = false;
    ChildProcess session;
};

TEST_F(MateScreensaverTest, RunsTheInstalledProgramInItsWindowUntilDeactivated)
{
    ASSERT_TRUE(command("activate"));

    long pid = 0;
    for (int i = 0; i < 300 && !pid; ++i) {
        std::this_thread::sleep_for(100ms);
        pid = saverProcess();
    }
    ASSERT_NE(pid, 0) << "mate-screensaver started no quendral-screensaver: "
                      << fileBytes(folder + "/home/daemon.log");

    // It runs with the window that mate-screensaver names, and draws in a
    // window of its own inside it.
    const std::string named = environmentOf(pid, "XSCREENSAVER_WINDOW");
    ASSERT_FALSE(named.empty()) << "no XSCREENSAVER_WINDOW";
    const X11Window saverWindow = static_cast<X11Window>(std::stoul(named, nullptr, 0));
    X11Window drawing = 0;
    for (int i = 0; i < 100 && !drawing; ++i) {
        for (X11Window window : screen.windowsOfProcess(pid)) {
            if (screen.parentOf(window) == saverWindow)
                drawing = window;
        }
        if (!drawing)
            std::this_thread::sleep_for(100ms);
    }
    ASSERT_NE(drawing, 0u) << "the program draws in no window inside mate-screensaver's " << named;
    EXPECT_TRUE(screen.mappedTopLevelsOfClient(drawing).empty()) << "the program maps a top-level window";

    // mate-screensaver's window covers the screen, and so does the plasma.
    const ScreenPlasmaFit fit = waitForScreenPlasma(screen);
    EXPECT_EQ(fit.wrong, 0) << fit.wrong << " of " << fit.compared << " pixels differ from the plasma at t = " << fit.t;
    EXPECT_GT(fit.compared, fit.pixels / 3);
    EXPECT_TRUE(processRuns(pid));

    ASSERT_TRUE(command("deactivate"));
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (processRuns(pid) && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(processRuns(pid)) << "still running two seconds after --deactivate";
}

}  // namespace
