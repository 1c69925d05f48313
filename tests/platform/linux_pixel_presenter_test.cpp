// The X11 back end of PixelPresenter on real X servers: the test's own
// display, which has MIT-SHM; an Xvfb of the test's own started without it;
// and one with it that runs as another user and so cannot attach our
// segments.  Frames are read back from the windows with XGetImage.
#include "platform/platform.h"
#include "support/child_process.h"
#include "support/pixel_pattern.h"

// Before Xlib, whose macros (None, Bool, ...) would rename its words.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The X server a case runs on.
enum class Server {
    Own,            // the test's display, with MIT-SHM
    WithoutMitShm,  // an Xvfb of the test's own, started with -extension MIT-SHM
    OtherUser       // an Xvfb of the test's own with MIT-SHM, run by another user, which
                    // cannot attach our segments, as a server on another machine cannot
};

struct ServerCase {
    const char* name;
    Server server;
};

// The shared memory segments that this process created and that still exist.
int ownSharedSegments()
{
    std::ifstream table("/proc/sysvipc/shm");
    std::string line;
    std::getline(table, line);  // the header
    int count = 0;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        long key = 0, id = 0, perms = 0, size = 0, creator = 0;
        fields >> key >> id >> perms >> size >> creator;
        count += creator == ::getpid();
    }
    return count;
}

class PixelPresenterOnX11 : public ::testing::TestWithParam<ServerCase> {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "DISPLAY is unset: the test needs an X server (xvfb-run -a)";
        ownDisplay_ = display;
        const std::vector<std::string> xvfb = {"Xvfb", "-displayfd", "1", "-screen", "0", "640x480x24", "-nolisten", "tcp"};
        std::vector<std::string> command;
        if (GetParam().server == Server::WithoutMitShm) {
            command = xvfb;
            command.insert(command.end(), {"-extension", "MIT-SHM"});
        } else if (GetParam().server == Server::OtherUser) {
            if (::getuid() != 0)
                GTEST_SKIP() << "starting a server as another user needs root";
            command = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
            command.insert(command.end(), xvfb.begin(), xvfb.end());
        }
        if (!command.empty()) {
            server_ = startChild(command[0], std::vector<std::string>(command.begin() + 1, command.end()), true);
            std::string number;
            ASSERT_TRUE(readChildLine(server_, &number, 20s)) << childErrorOutput(server_);
            ::setenv("DISPLAY", (":" + number).c_str(), 1);
        }
        ASSERT_TRUE(glfwInit());
        display_ = glfwGetX11Display();
        ASSERT_NE(display_, nullptr);
    }

    void TearDown() override
    {
        glfwTerminate();
        if (!ownDisplay_.empty())
            ::setenv("DISPLAY", ownDisplay_.c_str(), 1);
        if (server_.pid > 0)
            stopChild(server_);
    }

    // Presents the pattern in a width × height frame and reads the window's
    // top-left back: the first pixel off the pattern, or "".
    std::string presentAndReadBack(platform::PixelPresenter& presenter, Window window, int width, int height)
    {
        if (!presentPattern(presenter, width, height))
            return "no frame";
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (!image)
            return "no image read back";
        const std::string wrong = firstPixelOffPattern(
            width, height, [&](int x, int y) { return static_cast<uint32_t>(XGetPixel(image, x, y)); });
        XDestroyImage(image);
        return wrong;
    }

    std::string ownDisplay_;
    ChildProcess server_;
    Display* display_ = nullptr;
};

// A window of the default visual (depth 24), GLFW's without a context as the
// CPU renderer opens them: the frame lands at its top-left, pixel for pixel,
// also after the frame changes size; through shared memory exactly where
// the server has MIT-SHM and can attach our segment (a refused attach falls
// back quietly); and no segment outlives the presenter.
TEST_P(PixelPresenterOnX11, PutsFramesIntoAWindowOfDepth24)
{
    glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    glfwWindowHint(GLFW_VISIBLE, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(320, 200, "QuendralPresenterTest", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    const Window native = static_cast<Window>(platform::nativeWindowOf(window));
    EXPECT_EQ(native, glfwGetX11Window(window));
    {
        std::unique_ptr<platform::PixelPresenter> presenter = platform::PixelPresenter::create(native);
        ASSERT_NE(presenter, nullptr);
        EXPECT_EQ(presenter->frame(0, 10), nullptr);
        EXPECT_EQ(presentAndReadBack(*presenter, native, 320, 200), "");
        EXPECT_EQ(presenter->sharesMemory(), GetParam().server == Server::Own);
        EXPECT_EQ(presentAndReadBack(*presenter, native, 173, 91), "");
        EXPECT_GE(presenter->rowBytes(), 173u * 4);
        EXPECT_EQ(presentAndReadBack(*presenter, native, 320, 200), "");
    }
    EXPECT_EQ(ownSharedSegments(), 0) << "a shared memory segment outlived its presenter";
    glfwDestroyWindow(window);
}

// A window of a 32-bit TrueColor visual (an ARGB window, as a compositing
// host may give): the colour lands as it is, and opaque.
TEST_P(PixelPresenterOnX11, PutsFramesIntoAWindowOfDepth32)
{
    XVisualInfo visual {};
    if (!XMatchVisualInfo(display_, DefaultScreen(display_), 32, TrueColor, &visual))
        GTEST_SKIP() << "this X server has no 32-bit TrueColor visual";
    const Window root = DefaultRootWindow(display_);
    XSetWindowAttributes attributes {};
    attributes.colormap = XCreateColormap(display_, root, visual.visual, AllocNone);
    attributes.border_pixel = 0;
    attributes.background_pixel = 0;
    const Window window = XCreateWindow(display_, root, 0, 0, 200, 150, 0, 32, InputOutput, visual.visual,
                                        CWColormap | CWBorderPixel | CWBackPixel, &attributes);
    XMapWindow(display_, window);
    XSync(display_, False);
    {
        std::unique_ptr<platform::PixelPresenter> presenter = platform::PixelPresenter::create(window);
        ASSERT_NE(presenter, nullptr);
        EXPECT_EQ(presentAndReadBack(*presenter, window, 200, 150), "");
        XImage* image = XGetImage(display_, window, 0, 0, 1, 1, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(XGetPixel(image, 0, 0) >> 24, 0xffu) << "opaque";
        XDestroyImage(image);
    }
    XDestroyWindow(display_, window);
    XFreeColormap(display_, attributes.colormap);
    XSync(display_, False);
}

// No presenter for a handle that names no window: the X error of the query
// is caught, and the test process goes on.
TEST_P(PixelPresenterOnX11, RefusesAWindowThatDoesNotExist)
{
    EXPECT_EQ(platform::PixelPresenter::create(0), nullptr);
    EXPECT_EQ(platform::PixelPresenter::create(0x1fffff0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Servers, PixelPresenterOnX11,
                         ::testing::Values(ServerCase {"WithMitShm", Server::Own},
                                           ServerCase {"WithoutMitShm", Server::WithoutMitShm},
                                           ServerCase {"MitShmOfAnotherUser", Server::OtherUser}),
                         [](const ::testing::TestParamInfo<ServerCase>& info) { return std::string(info.param.name); });

}  // namespace
