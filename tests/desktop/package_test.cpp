// What a Linux user installs: the tree that `cmake --install` makes, the
// files for XScreenSaver and the desktops' savers in it, and the Debian
// package that `cpack -G DEB` makes of it.
#include "program/host_options.h"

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

// Runs a shell command; its standard output, and its exit code in `code`.
std::string commandOutput(const std::string& command, int* code = nullptr)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    const int status = ::pclose(pipe);
    if (code)
        *code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return output;
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The installed files, relative to the prefix.
const char kProgram[] = "libexec/xscreensaver/quendral-screensaver";
const char kSettings[] = "share/xscreensaver/config/quendral-screensaver.xml";
const char kEntry[] = "share/applications/screensavers/quendral-screensaver.desktop";
const char kManual[] = "share/man/man6/quendral-screensaver.6";
const char kPicture[] = "share/doc/quendral-screensaver/plasma.png";
const char kReadme[] = "share/doc/quendral-screensaver/README.md";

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

    static void TearDownTestSuite()
    {
        if (!folder.empty())
            commandOutput("rm -rf '" + folder + "'");
    }

    static std::string folder;
    static std::string prefix;
};

std::string Package::folder;
std::string Package::prefix;

TEST_F(Package, InstallPutsEveryFileWhereTheHostsLook)
{
    for (const char* file : {kProgram, kSettings, kEntry, kManual, kPicture, kReadme}) {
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
                               "/s", "/p", "/c", "XSCREENSAVER_WINDOW", "EXIT STATUS"})
        EXPECT_NE(page.find(option), std::string::npos) << option;
}

TEST_F(Package, DebianPackageHoldsTheFilesWithComputedDependencies)
{
    int code = -1;
    const std::string log = commandOutput("cd '" + folder + "' && cpack -G DEB --config '" QUENDRAL_BUILD_DIR
                                          "/CPackConfig.cmake' -B '" + folder + "/deb' 2>&1",
                                          &code);
    ASSERT_EQ(code, 0) << log;
    const std::string package = commandOutput("ls '" + folder + "'/deb/*.deb | head -n 1 | tr -d '\\n'");
    ASSERT_FALSE(package.empty()) << log;

    const std::string files = commandOutput("dpkg-deb -c '" + package + "'");
    for (const char* file : {kProgram, kSettings, kEntry, kManual, kPicture})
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
    for (const char* library : {"libc6", "libglfw3", "libx11-6", "libstdc++6"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;
}

}  // namespace
