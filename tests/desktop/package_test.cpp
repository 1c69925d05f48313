// What a Linux user installs: the tree that `cmake --install` makes, the
// files for XScreenSaver and the desktops' savers in it, and the Debian
// package that `cpack -G DEB` makes of it.
#include "program/host_options.h"
#include "support/child_process.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

// The installed files, relative to the prefix.
const char kProgram[] = "libexec/xscreensaver/quendral-screensaver";
const char kSettings[] = "share/xscreensaver/config/quendral-screensaver.xml";
const char kEntry[] = "share/applications/screensavers/quendral-screensaver.desktop";
const char kManual[] = "share/man/man6/quendral-screensaver.6.gz";
const char kPicture[] = "share/doc/quendral-screensaver/plasma.png";
const char kReadme[] = "share/doc/quendral-screensaver/README.md";
const char kCopyright[] = "share/doc/quendral-screensaver/copyright";
const char kChangelog[] = "share/doc/quendral-screensaver/changelog.gz";

class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/quendral_package_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
        prefix = folder + "/prefix";
        int code = -1;
        const std::string log = commandOutput("'" CMAKE_COMMAND "' --install '" QUENDRAL_BUILD_DIR "' --prefix '" +
                                                  prefix + "' 2>&1",
                                              &code);
        ASSERT_EQ(code, 0) << log;
    }

    // The Debian package, made by cpack once for the tests that look at it;
    // "" when cpack fails (and a failure then).
    static const std::string& debianPackage()
    {
        if (package.empty() && !packageTried) {
            packageTried = true;
            int code = -1;
            const std::string log = commandOutput("cd '" + folder + "' && cpack -G DEB --config '" QUENDRAL_BUILD_DIR
                                                  "/CPackConfig.cmake' -B '" + folder + "/deb' 2>&1",
                                                  &code);
            EXPECT_EQ(code, 0) << log;
            package = commandOutput("ls '" + folder + "'/deb/*.deb | head -n 1 | tr -d '\\n'");
            EXPECT_FALSE(package.empty()) << log;
        }
        return package;
    }

    static void TearDownTestSuite()
    {
        if (!folder.empty())
            commandOutput("rm -rf '" + folder + "'");
    }

    static std::string folder;
    static std::string prefix;
    static std::string package;
    static bool packageTried;
};

std::string Package::folder;
std::string Package::prefix;
std::string Package::package;
bool Package::packageTried = false;

TEST_F(Package, InstallPutsEveryFileWhereTheHostsLook)
{
    for (const char* file : {kProgram, kSettings, kEntry, kManual, kPicture, kReadme, kCopyright, kChangelog}) {
        struct stat info {};
        EXPECT_EQ(::stat((prefix + "/" + file).c_str(), &info), 0) << file;
        EXPECT_GT(info.st_size, 0) << file;
    }
    EXPECT_EQ(::access((prefix + "/" + kProgram).c_str(), X_OK), 0);
}

TEST_F(Package, XScreenSaverSettingsParseAndMatchTheProgram)
{
    const std::string path = prefix + "/" + kSettings;
    int code = -1;
    const std::string errors = commandOutput("xmllint --noout '" + path + "' 2>&1", &code);
    EXPECT_EQ(code, 0) << errors;

    const std::string text = fileText(path);
    EXPECT_NE(text.find("<screensaver name=\"quendral-screensaver\" _label=\"Quendral Plasma\""), std::string::npos);
    EXPECT_NE(text.find("<command arg=\"--root\"/>"), std::string::npos);
    EXPECT_NE(text.find("<_description>"), std::string::npos);
    // XScreenSaver leaves out a slider's option at its default: the
    // program's own default has to be the same.
    std::smatch slider;
    ASSERT_TRUE(std::regex_search(text, slider, std::regex(R"re(arg="--delay %"[^>]*default="(\d+)")re")));
    EXPECT_EQ(std::stol(slider[1]), kDefaultHostFrameDelay);
}

TEST_F(Package, DesktopEntryValidatesAndStartsTheInstalledProgram)
{
    const std::string path = prefix + "/" + kEntry;
    int code = -1;
    const std::string errors = commandOutput("desktop-file-validate '" + path + "' 2>&1", &code);
    EXPECT_EQ(code, 0) << errors;
    const std::string text = fileText(path);
    EXPECT_NE(text.find("\nCategories=Screensaver;\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nName=Quendral Plasma\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nExec=" + prefix + "/" + kProgram + " --root\n"), std::string::npos) << text;
    // mate-screensaver lists it, and Xfce's saver where a distribution ships
    // one; Cinnamon's runs no saver from an entry.
    EXPECT_NE(text.find("\nOnlyShowIn=MATE;XFCE;\n"), std::string::npos) << text;
}

// What the package says about the hosts is what the hosts do: Cinnamon's
// saver runs no screensaver from a desktop entry (the README says so).
TEST_F(Package, NoTextClaimsCinnamon)
{
    EXPECT_EQ(fileText(prefix + "/" + kEntry).find("Cinnamon"), std::string::npos);
    const std::string page = commandOutput("zcat '" + prefix + "/" + kManual + "'");
    EXPECT_EQ(page.find("Cinnamon"), std::string::npos);
    ASSERT_FALSE(debianPackage().empty());
    EXPECT_EQ(commandOutput("dpkg-deb -f '" + debianPackage() + "' Description").find("Cinnamon"), std::string::npos);
}

// The manual page and the changelog as Debian's policy wants them: gzip -9
// without a name or a time, so that every build gives the same bytes.
TEST_F(Package, ManualPageAndChangelogAreCompressedReproducibly)
{
    for (const char* file : {kManual, kChangelog}) {
        const std::string header = fileText(prefix + "/" + file).substr(0, 10);
        ASSERT_EQ(header.size(), 10u) << file;
        EXPECT_EQ(header.substr(0, 2), "\x1f\x8b") << file;
        EXPECT_EQ(header.substr(4, 4), std::string(4, '\0')) << file << ": a time in the gzip header";
        EXPECT_EQ(static_cast<unsigned char>(header[3]) & 0x08, 0) << file << ": a name in the gzip header";
        EXPECT_EQ(static_cast<unsigned char>(header[8]), 2) << file << ": not gzip -9";
    }
    const std::string changelog = commandOutput("zcat '" + prefix + "/" + kChangelog + "'");
    EXPECT_EQ(changelog.rfind("quendral-screensaver (" QUENDRAL_VERSION ") ", 0), 0u) << changelog;
}

// Debian's package checker: no error and no warning.
TEST_F(Package, LintianFindsNoErrorOrWarning)
{
    ASSERT_FALSE(commandOutput("command -v lintian").empty()) << "lintian is missing: run tools/setup.sh";
    ASSERT_FALSE(debianPackage().empty());
    int code = -1;
    const std::string report =
        commandOutput("lintian --fail-on error,warning '" +
                          debianPackage() + "' 2>&1",
                      &code);
    EXPECT_EQ(code, 0) << report;
    EXPECT_EQ(report.find("\nE: "), std::string::npos) << report;
    EXPECT_EQ(report.find("\nW: "), std::string::npos) << report;
    EXPECT_NE(report.rfind("E: ", 0), 0u) << report;
    EXPECT_NE(report.rfind("W: ", 0), 0u) << report;
}

TEST_F(Package, ManualPageNamesEveryOption)
{
    int code = -1;
    const std::string page =
        commandOutput("MANWIDTH=200 man --warnings -l '" + prefix + "/" + kManual + "' 2>&1", &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(page.find("warning"), std::string::npos) << page;
    for (const char* option : {"-root", "-window", "-window-id", "-delay", "-install", "-noinstall", "-mono", "-fps",
                               "-no-fps", "-pair", "-sync", "-visual", "-geometry", "-display", "-fg", "-bg", "-nice",
                               "/s", "/p", "/c", "--renderer", "--single-pass", "-wayland", "XSCREENSAVER_WINDOW",
                               "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "EXIT STATUS"})
        EXPECT_NE(page.find(option), std::string::npos) << option;
    // The Wayland hosts' lines, as a user copies them.
    for (const char* line : {"swayidle timeout 300 '/usr/libexec/xscreensaver/quendral-screensaver --wayland'",
                             "swaylock-plugin --command-each '/usr/libexec/xscreensaver/quendral-screensaver'"})
        EXPECT_NE(page.find(line), std::string::npos) << line;
}

TEST_F(Package, DebianPackageHoldsTheFilesWithComputedDependencies)
{
    const std::string package = debianPackage();
    ASSERT_FALSE(package.empty());

    const std::string files = commandOutput("dpkg-deb -c '" + package + "'");
    for (const char* file : {kProgram, kSettings, kEntry, kManual, kPicture, kCopyright, kChangelog})
        EXPECT_NE(files.find(std::string("./usr/") + file + "\n"), std::string::npos) << file << "\n" << files;

    auto field = [&](const std::string& name) {
        std::string value = commandOutput("dpkg-deb -f '" + package + "' " + name);
        while (!value.empty() && value.back() == '\n')
            value.pop_back();
        return value;
    };
    EXPECT_EQ(field("Package"), "quendral-screensaver");
    EXPECT_EQ(field("Section"), "x11");
    EXPECT_EQ(field("Suggests"), "xscreensaver");
    EXPECT_NE(field("Maintainer").find("@quendral.example.com>"), std::string::npos) << field("Maintainer");
    // From the program's shared libraries, not typed in.
    const std::string depends = field("Depends");
    for (const char* library :
         {"libc6", "libglfw3", "libx11-6", "libstdc++6", "libwayland-client0", "libwayland-egl1", "libegl1"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
}

}  // namespace
