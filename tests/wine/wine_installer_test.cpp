// The Windows setup program, out/QuendralScreensaver-setup.exe (made by
// tools/package_windows.sh), under Wine: each test in a fresh prefix, a copy
// of one made by `wineboot -i` that nothing has run in.  The silent install
// for the current user (and the installed .scr drawing the plasma) and for
// all users, the silent uninstall, and an install over an earlier one.  Runs
// from tools/run_wine_tests.sh, which makes the setup program and provides
// the display.
#include "support/child_process.h"
#include "support/plasma_match.h"
#include "support/x11_screen.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The uninstall entry's subkey without its hive: the tests put "HKCU\\" before it for an install
// for the current user and "HKLM\\" for one for all users.
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QuendralScreensaver";
// Holds SCRNSAVE.EXE and ScreenSaveActive, the two values the installer changes and the
// uninstaller must give back.
const char kDesktopKey[] = "HKCU\\Control Panel\\Desktop";
// The tests read PreviousScreenSaver from this key's "Quendral Screensaver" subkey, and expect the
// whole key gone after an uninstall.
const char kAppKey[] = "HKCU\\Software\\Quendral";
// File name of the Start Menu shortcut, looked for under %APPDATA% after an install for the
// current user.
const char kShortcut[] = "Set Quendral Screensaver as my screensaver.lnk";
// What the tests set as the screensaver before the install.
const char kPreviousSaver[] = "C:\\windows\\system32\\previous.scr";

// QUENDRAL_SETUP in the environment takes the place of the path built in at compile time.
std::string setupPath()
{
    const char* path = std::getenv("QUENDRAL_SETUP");
    return path ? path : QUENDRAL_DEFAULT_SETUP;
}

// The built .scr, which an installed copy must match byte for byte; QUENDRAL_WINDOWS_BUILD in the
// environment takes the place of the build folder built in at compile time.
std::string saverPath()
{
    const char* directory = std::getenv("QUENDRAL_WINDOWS_BUILD");
    return std::string(directory ? directory : QUENDRAL_DEFAULT_WINDOWS_BUILD) + "/program/QuendralScreensaver.scr";
}

// lstat looks at a link itself, so a symbolic link whose target is gone still counts as existing.
bool fileExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A file that cannot be opened reads as an empty string rather than failing.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Only the end is trimmed, e.g. "abc \r\n" gives "abc"; leading spaces stay, which registryValues
// needs because its pattern starts with four of them.
std::string trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

// The prefix every test copies: made once (it takes half a minute) and kept
// in the build folder, made again when Wine's version changes.
std::string templatePrefix()
{
    return QUENDRAL_INSTALLER_PREFIX_TEMPLATE;
}

// The marker .quendral-ready holds the `wine --version` output and is written last in the &&
// chain. If it matches the current version, the prefix is reused. Otherwise the prefix is deleted
// and made again. A failed step leaves no marker, so the next run starts over.
bool makeTemplatePrefix()
{
    const std::string prefix = templatePrefix();
    const std::string version = trimmed(commandOutput("wine --version 2>/dev/null"));
    const std::string ready = prefix + "/.quendral-ready";
    if (fileExists(ready) && trimmed(fileBytes(ready)) == version)
        return true;
    const std::string env = "WINEPREFIX=" + shellQuoted(prefix) + " ";
    // ShowCrashDialog 0 stops a crashing program from opening a dialog that waits for a click.
    // `wineserver -w` waits for the prefix's server to end so the registry is written before the
    // marker is. The result is true only when every step succeeded.
    return runCommand("rm -rf " + shellQuoted(prefix) + " && mkdir -p " + shellQuoted(prefix) + " && " + env +
                      "wineboot -i >/dev/null 2>&1 && " + env +
                      "wine reg add 'HKCU\\Software\\Wine\\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f "
                      ">/dev/null 2>&1 && " +
                      env + "wineserver -w && echo " + shellQuoted(version) + " > " + shellQuoted(ready));
}

// Each test gets a temporary folder holding its own prefix copied from the template. WINEPREFIX
// points at that prefix until TearDown puts the old value back.
class WineInstallerTest : public ::testing::Test {
protected:
    // Runs once for the suite. The result is kept in templateReady, so a failed wineboot fails
    // every test with the same message instead of being retried.
    static void SetUpTestSuite()
    {
        if (std::getenv("DISPLAY") && std::getenv("WINEPREFIX"))
            templateReady = makeTemplatePrefix();
    }

    void SetUp() override
    {
        if (!std::getenv("DISPLAY") || !std::getenv("WINEPREFIX"))
            GTEST_SKIP() << "needs DISPLAY and WINEPREFIX: run tools/run_wine_tests.sh";
        ASSERT_TRUE(templateReady) << "wineboot could not make " << templatePrefix();
        ASSERT_TRUE(fileExists(setupPath())) << setupPath() << ": run tools/package_windows.sh first";
        ASSERT_TRUE(screen.isOpen());

        // mkdtemp replaces the XXXXXX in place, so afterwards pattern names the folder it made.
        char pattern[] = "/tmp/quendral-installer-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        prefix = folder + "/prefix";
        // A copy of the template: the DLLs, which Wine never writes, as hard
        // links, everything else as files of its own.
        const std::string big = "drive_c/windows/system32 drive_c/windows/syswow64 drive_c/windows/winsxs";
        // The tar pipe copies everything but the three large folders as separate files. `cp -al`
        // then makes new directories holding hard links. Adding or removing a file there, as the
        // install for all users does in system32, leaves the template as it was. Writing into a
        // linked file would reach the template.
        ASSERT_TRUE(runCommand("mkdir " + shellQuoted(prefix) + " && cd " + shellQuoted(templatePrefix()) +
                               " && tar -cf - --exclude=./drive_c/windows/system32 --exclude=./drive_c/windows/syswow64"
                               " --exclude=./drive_c/windows/winsxs . | tar -xf - -C " +
                               shellQuoted(prefix) + " && cp -al " + big + " " + shellQuoted(prefix + "/drive_c/windows/")))
            << "cannot copy the template prefix";
        // Every later wine, reg and wineserver command of this process inherits the test's prefix
        // through setenv. The caller's value is kept for TearDown.
        const char* old = std::getenv("WINEPREFIX");
        oldPrefix = old ? old : "";
        ::setenv("WINEPREFIX", prefix.c_str(), 1);
        ::setenv("WINEDEBUG", "-all", 1);
        // No menu entries on the Linux side for the shortcuts.
        ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d", 1);
        // One server for the whole test, which stays when no program runs.
        ASSERT_TRUE(runCommand("wineserver -p"));
        // Its result is not checked, so a failure to move the pointer does not fail the test.
        runCommand("xdotool mousemove 5 5");
    }

    // Children stop first, then the prefix's server is killed and waited for, and only then is the
    // folder removed, so no Wine process still uses it. An empty prefix means SetUp stopped before
    // setting it.
    void TearDown() override
    {
        for (ChildProcess& process : started)
            stopChild(process);
        if (!prefix.empty()) {
            runCommand("wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1");
            ::setenv("WINEPREFIX", oldPrefix.c_str(), 1);
        }
        if (!folder.empty())
            runCommand("rm -rf " + shellQuoted(folder));
    }

    // Runs a Windows program to its end: its exit code.
    static int wine(const std::string& arguments)
    {
        int code = -1;
        // The output is thrown away; only the exit code, passed back through commandOutput's
        // second argument, is used.
        commandOutput("wine " + arguments + " >/dev/null 2>&1", &code);
        return code;
    }

    // Waits until the prefix runs no program but Wine's own services: the
    // uninstaller goes on in a copy of itself after the one started ends.
    bool waitForPrograms(std::chrono::milliseconds limit, std::string* program) const
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        // /proc/<pid>/environ holds NUL-separated NAME=value entries. The trailing NUL means
        // ".../prefix" is not matched by a process whose prefix is ".../prefix2".
        const std::string mark = "WINEPREFIX=" + prefix + std::string(1, '\0');
        while (true) {
            bool running = false;
            std::string command;
            // Each pass reads /proc afresh. It stops at the first process that counts as running,
            // and that process's command is kept for the message.
            DIR* processes = ::opendir("/proc");
            while (processes && !running) {
                const dirent* entry = ::readdir(processes);
                if (!entry)
                    break;
                // Only numeric entries of /proc are processes; entries such as "self" are skipped.
                if (entry->d_name[0] < '0' || entry->d_name[0] > '9')
                    continue;
                const std::string base = std::string("/proc/") + entry->d_name;
                // A process whose environ cannot be read reads as empty and is skipped.
                if (fileBytes(base + "/environ").find(mark) == std::string::npos)
                    continue;
                // Keeps argv[0] only, lowercased, and after the last slash or backslash, e.g.
                // "c:\\windows\\system32\\services.exe" gives "services.exe". With no separator,
                // npos + 1 wraps to 0 and the whole string is kept.
                command = fileBytes(base + "/cmdline");
                command = command.substr(0, command.find('\0'));
                std::transform(command.begin(), command.end(), command.begin(), ::tolower);
                const std::string name = command.substr(command.find_last_of("\\/") + 1);
                if (name == "wine64-preloader" || name == "wine-preloader" || name == "wine" || name == "wine64")
                    continue;  // on its way to the program
                // The first 10 characters are compared, so any name starting with "wineserver" is
                // ignored. An empty name, from an empty cmdline, is not a program.
                running = !(name.compare(0, 10, "wineserver") == 0 || name == "services.exe" || name == "explorer.exe" ||
                            name == "winedevice.exe" || name == "plugplay.exe" || name == "svchost.exe" ||
                            name == "rpcss.exe" || name == "conhost.exe" || name.empty());
            }
            if (processes)
                ::closedir(processes);
            // Returns true once a whole pass finds nothing. Otherwise it reports the last program
            // found and polls every 100 ms. The deadline is checked after a scan, so even a zero
            // limit scans once.
            if (!running)
                return true;
            *program = command;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(100ms);
        }
    }

    // /S runs the setup silently; switches is appended, e.g. "/ALLUSERS".
    int install(const std::string& switches = "") { return wine(shellQuoted(setupPath()) + " /S " + switches); }

    int uninstall(const std::string& windowsFolder)
    {
        // The exit code is that of the uninstaller started here. The wait that follows covers its
        // copy, and a timeout is recorded as a failure but the code is still returned.
        const int code = wine(shellQuoted(windowsFolder + "\\Uninstall.exe") + " /S");
        std::string program;
        EXPECT_TRUE(waitForPrograms(30s, &program)) << program << " still runs";
        return code;
    }

    // The values of a key as the 64-bit reg.exe reads them: name, value.
    static std::map<std::string, std::string> registryValues(const std::string& key)
    {
        // Reads the 64-bit view. reg query prints the key's name, then one line per value as "
        // name    TYPE    data".
        const std::string output = commandOutput("wine reg query " + shellQuoted(key) + " /reg:64 2>/dev/null");
        std::istringstream lines(output);
        std::string line;
        const std::regex pattern("^    (.+?)    (REG_[A-Z_]+)    (.*)$");
        std::smatch match;
        std::map<std::string, std::string> values;
        while (std::getline(lines, line)) {
            // A line starting with 'H' after values were collected is the next key's header. The
            // first header comes before any value and is passed over.
            if (!line.empty() && line[0] == 'H' && !values.empty())
                break;  // a subkey
            line = trimmed(line);
            // The lazy name splits at the first four-space gap. DWORDs come out as hex text such
            // as "0x1". A value with empty data loses its trailing spaces in trimming, no longer
            // matches, and is left out of the map.
            if (std::regex_match(line, match, pattern))
                values[match[1]] = match[3];
        }
        return values;
    }

    static std::string registryValue(const std::string& key, const std::string& name)
    {
        const auto values = registryValues(key);
        const auto value = values.find(name);
        // A missing key and a missing value both give "".
        return value == values.end() ? std::string() : value->second;
    }

    bool keyExists(const std::string& key)
    {
        int code = -1;
        commandOutput("wine reg query " + shellQuoted(key) + " /reg:64 >/dev/null 2>&1", &code);
        // reg query exits with 0 only when the key is found.
        return code == 0;
    }

    void setPreviousSaver()
    {
        // A known previous screensaver, switched off, lets the tests check that the installer
        // records it in PreviousScreenSaver and that the uninstaller restores both values.
        ASSERT_EQ(wine(std::string("reg add ") + shellQuoted(kDesktopKey) + " /v SCRNSAVE.EXE /d " + shellQuoted(kPreviousSaver) +
                       " /f /reg:64"),
                  0);
        ASSERT_EQ(wine(std::string("reg add ") + shellQuoted(kDesktopKey) + " /v ScreenSaveActive /d 0 /f /reg:64"), 0);
    }

    // The Unix path of a Windows one (8.3 names resolved), or "".
    std::string unixPath(const std::string& windowsPath)
    {
        // realpath also resolves symbolic links and fails for a missing file, so "" doubles as "no
        // such file". It allocates the buffer when its second argument is null, hence the free.
        const std::string path = trimmed(commandOutput("winepath -u " + shellQuoted(windowsPath) + " 2>/dev/null"));
        char* real = ::realpath(path.c_str(), nullptr);
        std::string result = real ? real : "";
        std::free(real);
        return result;
    }

    std::string windowsEnvironment(const std::string& name)
    {
        return trimmed(commandOutput("wine cmd /c echo %" + name + "% 2>/dev/null"));
    }

    // The folder of an install for the current user, as a Windows path.
    std::string perUserFolder() { return windowsEnvironment("LOCALAPPDATA") + "\\Programs\\Quendral Screensaver"; }

    // The files of the prefix's drive C: (without the temporary folders).
    std::string driveFiles()
    {
        // Relative paths, sorted, with the temporary folders pruned and not printed. Listings
        // taken before the install and after the uninstall can be compared as strings, where any
        // added or removed entry shows.
        return commandOutput("cd " + shellQuoted(prefix + "/drive_c") +
                             " && find . -path ./windows/temp -prune -o -path './users/*/Temp' -prune -o -print | sort");
    }

    // Uninstall entries named "Quendral Screensaver", for the user and for
    // the machine (in both registry views).
    static int entriesNamedQuendral()
    {
        int count = 0;
        // Each item is a four-letter hive followed by the view switch: root takes "HKCU" or
        // "HKLM", and where + 4 is " /reg:64" or " /reg:32", appended after /s. HKLM is read in
        // both views.
        for (const char* where : {"HKCU /reg:64", "HKLM /reg:64", "HKLM /reg:32"}) {
            const std::string root(where, 4);
            const std::string output = commandOutput("wine reg query " + shellQuoted(root + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall") + " /s" + (where + 4) + " 2>/dev/null");
            std::istringstream lines(output);
            std::string line;
            while (std::getline(lines, line))
                count += trimmed(line) == "    DisplayName    REG_SZ    Quendral Screensaver";
        }
        return count;
    }

    ::testing::AssertionResult screenShowsPlasma() const
    {
        ::testing::AssertionResult result = ::testing::AssertionFailure() << "no picture";
        // Up to three grabs. Each one fits a frame time t and counts pixels further than 3/255
        // from the plasma at t. A grab passes only with no wrong pixel and more than a sixteenth
        // of the screen compared, e.g. more than 129600 pixels on 1920×1080.
        for (int attempt = 0; attempt < 3 && !result; ++attempt) {
            const ScreenPicture picture = screen.grabAll();
            const float t = fitFrameTime(picture);
            long compared = 0;
            const long wrong = countWrongPixels(picture, t, 3.0f / 255.0f, &compared);
            if (compared > static_cast<long>(picture.width) * picture.height / 16 && wrong == 0)
                return ::testing::AssertionSuccess();
            result = ::testing::AssertionFailure() << wrong << " of " << compared << " pixels differ from the plasma at t = " << t;
        }
        return result;
    }

    // Shared by all tests of the suite and set once in SetUpTestSuite.
    static bool templateReady;
    X11Screen screen;
    std::string folder;
    std::string prefix;
    std::string oldPrefix;
    // Children a test started; TearDown stops each.
    std::vector<ChildProcess> started;
};

bool WineInstallerTest::templateReady = false;

// The setup program itself: a 32-bit Windows program with its own version
// information and the screensaver's icon.
TEST(SetupProgram, Is32BitWithVersionInformationAndTheIcon)
{
    // A plain TEST with no prefix: it needs only the setup program and the mingw tools.
    if (!fileExists(setupPath()))
        GTEST_SKIP() << setupPath() << ": run tools/package_windows.sh (tools/run_wine_tests.sh does)";
    // "pei-i386" is objdump's name for the 32-bit x86 PE format.
    EXPECT_NE(commandOutput("x86_64-w64-mingw32-objdump -f " + shellQuoted(setupPath())).find("file format pei-i386"),
              std::string::npos);
    // windres writes the resources out as .rc text; each wanted line must appear in it.
    const std::string resources = commandOutput("x86_64-w64-mingw32-windres -i " + shellQuoted(setupPath()) + " -O rc");
    const std::string version = QUENDRAL_VERSION;
    for (const std::string& wanted :
         {std::string("1 VERSIONINFO"), std::string("VALUE \"ProductName\", \"Quendral Screensaver\""),
          std::string("VALUE \"CompanyName\", \"Quendral Software\""),
          std::string("VALUE \"FileDescription\", \"Quendral Screensaver Setup\""),
          std::string("VALUE \"FileVersion\", \"" + version + "\""),
          std::string("VALUE \"ProductVersion\", \"" + version + "\""),
          std::string("VALUE \"OriginalFilename\", \"QuendralScreensaver-setup.exe\"")})
        EXPECT_NE(resources.find(wanted), std::string::npos) << wanted;
    // The icon: every picture of resources/quendral.ico (its count is the
    // little-endian word at byte 4).
    const std::string icon = fileBytes(QUENDRAL_ICON);
    ASSERT_GE(icon.size(), 6u);
    const int pictures = static_cast<unsigned char>(icon[4]) | static_cast<unsigned char>(icon[5]) << 8;
    int found = 0;
    for (size_t at = resources.find("3 /* RT_ICON */"); at != std::string::npos;
         at = resources.find("3 /* RT_ICON */", at + 1))
        ++found;
    EXPECT_EQ(found, pictures);
}

TEST_F(WineInstallerTest, SilentInstallForTheUserMakesItTheScreensaverWithAnUninstallEntryAndItDraws)
{
    setPreviousSaver();
    ASSERT_EQ(install(), 0);

    const std::string folderPath = perUserFolder();
    const std::string scr = unixPath(folderPath + "\\QuendralScreensaver.scr");
    ASSERT_FALSE(scr.empty()) << folderPath << "\\QuendralScreensaver.scr is missing";
    EXPECT_EQ(fileBytes(scr), fileBytes(saverPath())) << "the installed .scr is not the built one";

    // The current screensaver, by a path that leads to the installed file.
    auto desktop = registryValues(kDesktopKey);
    // Compared as Unix paths, so another spelling of the same file still matches.
    EXPECT_EQ(unixPath(desktop["SCRNSAVE.EXE"]), scr) << desktop["SCRNSAVE.EXE"];
    EXPECT_EQ(desktop["ScreenSaveActive"], "1");
    EXPECT_EQ(registryValue(std::string(kAppKey) + "\\Quendral Screensaver", "PreviousScreenSaver"), kPreviousSaver);

    auto entry = registryValues(std::string("HKCU\\") + kUninstallKey);
    EXPECT_EQ(entry["DisplayName"], "Quendral Screensaver");
    EXPECT_EQ(entry["DisplayVersion"], QUENDRAL_VERSION);
    EXPECT_EQ(entry["Publisher"], "Quendral");
    EXPECT_EQ(entry["URLInfoAbout"], "https://quendral.example.com");
    EXPECT_EQ(entry["NoModify"], "0x1");
    EXPECT_EQ(entry["NoRepair"], "0x1");
    EXPECT_EQ(entry["InstallLocation"], folderPath);
    EXPECT_EQ(entry["UninstallString"], "\"" + folderPath + "\\Uninstall.exe\"");
    EXPECT_EQ(entry["QuietUninstallString"], "\"" + folderPath + "\\Uninstall.exe\" /S");
    const std::string icon = entry["DisplayIcon"];
    // DisplayIcon is "path,index"; the part before the last comma must name an existing file, or
    // the whole string when there is no comma.
    EXPECT_FALSE(unixPath(icon.substr(0, icon.rfind(','))).empty()) << icon;
    // strtol with base 16 takes the "0x" prefix. The size is in KiB, e.g. a 2,500,000-byte .scr
    // needs at least 2441.
    const long size = std::strtol(entry["EstimatedSize"].c_str(), nullptr, 16);
    EXPECT_GE(size, static_cast<long>(fileBytes(saverPath()).size() / 1024)) << "EstimatedSize in KiB";
    EXPECT_FALSE(keyExists(std::string("HKLM\\") + kUninstallKey)) << "a per-user install writes nothing under HKLM";

    const std::string startMenu = unixPath(windowsEnvironment("APPDATA") + "\\Microsoft\\Windows\\Start Menu\\Programs");
    EXPECT_TRUE(fileExists(startMenu + "/" + kShortcut)) << startMenu;
    EXPECT_FALSE(fileExists(prefix + "/drive_c/windows/system32/QuendralScreensaver.scr"));

    // The installed .scr draws the plasma, full screen, as Windows starts it.
    started.push_back(startChild("wine", {folderPath + "\\QuendralScreensaver.scr", "/s"}));
    // The predicate ends the wait early once the child has exited, which waitForChild with 0 ms
    // shows by returning something other than -1.
    const X11Window window = screen.waitForTopLevel("QuendralScreensaver", 30s, [&] {
        return waitForChild(started.back(), 0ms) != -1;
    });
    // 0 means no window appeared; the child's error output explains why.
    ASSERT_NE(window, 0u) << childErrorOutput(started.back());
    std::this_thread::sleep_for(1500ms);  // a few frames
    EXPECT_TRUE(screenShowsPlasma());
}

TEST_F(WineInstallerTest, SilentUninstallLeavesNothingAndPutsThePreviousScreensaverBack)
{
    setPreviousSaver();
    const std::string before = driveFiles();
    ASSERT_EQ(install(), 0);
    const std::string folderPath = perUserFolder();
    ASSERT_FALSE(unixPath(folderPath + "\\Uninstall.exe").empty());

    EXPECT_EQ(uninstall(folderPath), 0);
    // Uninstall.exe itself must be gone too, which is why uninstall waits for the uninstaller's
    // copy.
    EXPECT_EQ(driveFiles(), before) << "files left behind or removed";
    EXPECT_FALSE(keyExists(std::string("HKCU\\") + kUninstallKey));
    EXPECT_FALSE(keyExists(kAppKey));
    EXPECT_EQ(registryValue(kDesktopKey, "SCRNSAVE.EXE"), kPreviousSaver);
    EXPECT_EQ(registryValue(kDesktopKey, "ScreenSaveActive"), "0");
}

TEST_F(WineInstallerTest, SecondInstallReplacesTheFirstAndLeavesOneEntry)
{
    setPreviousSaver();
    const std::string before = driveFiles();
    ASSERT_EQ(install(), 0);
    // The second install runs over the first and must replace its entry, not add one.
    ASSERT_EQ(install(), 0);
    EXPECT_EQ(entriesNamedQuendral(), 1);
    // The previous screensaver is still the one before the first install.
    EXPECT_EQ(registryValue(std::string(kAppKey) + "\\Quendral Screensaver", "PreviousScreenSaver"), kPreviousSaver);

    EXPECT_EQ(uninstall(perUserFolder()), 0);
    EXPECT_EQ(entriesNamedQuendral(), 0);
    EXPECT_EQ(driveFiles(), before);
    EXPECT_EQ(registryValue(kDesktopKey, "SCRNSAVE.EXE"), kPreviousSaver);
}

// Over an install for the current user, which gives way to it.
TEST_F(WineInstallerTest, AllUsersInstallPutsTheScrIn64BitSystem32WithItsEntryUnderHklm)
{
    setPreviousSaver();
    const std::string before = driveFiles();
    ASSERT_EQ(install(), 0);
    // An install for all users over one for the current user. PreviousScreenSaver must still be
    // the screensaver from before both installs, not the first installed .scr.
    ASSERT_EQ(install("/ALLUSERS"), 0);
    EXPECT_TRUE(unixPath(perUserFolder()).empty()) << "the install for the current user is still there";
    EXPECT_EQ(registryValue(std::string(kAppKey) + "\\Quendral Screensaver", "PreviousScreenSaver"), kPreviousSaver);

    const std::string system32 = prefix + "/drive_c/windows/system32/QuendralScreensaver.scr";
    ASSERT_TRUE(fileExists(system32)) << "not in the 64-bit System32";
    EXPECT_EQ(fileBytes(system32), fileBytes(saverPath()));
    // The setup program is 32-bit (see SetupProgram above). Under Wine, drive_c/windows/system32
    // is the 64-bit System32, and redirection sends a 32-bit program's System32 writes to
    // syswow64.
    EXPECT_FALSE(fileExists(prefix + "/drive_c/windows/syswow64/QuendralScreensaver.scr"))
        << "put where the file-system redirection sends a 32-bit program";

    const std::string key = std::string("HKLM\\") + kUninstallKey;
    EXPECT_EQ(registryValue(key, "DisplayName"), "Quendral Screensaver");
    EXPECT_EQ(registryValue(key, "Publisher"), "Quendral");
    const std::string location = registryValue(key, "InstallLocation");
    // ProgramW6432 names the 64-bit Program Files folder.
    EXPECT_EQ(location, windowsEnvironment("ProgramW6432") + "\\Quendral Screensaver");
    EXPECT_FALSE(keyExists(std::string("HKCU\\") + kUninstallKey));
    EXPECT_EQ(entriesNamedQuendral(), 1);
    std::string current = registryValue(kDesktopKey, "SCRNSAVE.EXE");
    std::string wanted = windowsEnvironment("WINDIR") + "\\System32\\QuendralScreensaver.scr";
    // Both are lowercased because Windows paths ignore case, and the stored value may spell
    // System32 or WINDIR in another case.
    for (std::string* path : {&current, &wanted})
        std::transform(path->begin(), path->end(), path->begin(), ::tolower);
    EXPECT_EQ(current, wanted);

    // Uninstalls from the location the registry gives, as a user's uninstall would.
    EXPECT_EQ(uninstall(location), 0);
    EXPECT_FALSE(fileExists(system32));
    EXPECT_FALSE(keyExists(key));
    EXPECT_EQ(driveFiles(), before);
    EXPECT_EQ(registryValue(kDesktopKey, "SCRNSAVE.EXE"), kPreviousSaver);
    EXPECT_EQ(entriesNamedQuendral(), 0);
}

}  // namespace
