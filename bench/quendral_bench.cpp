// quendral-bench: what the screensaver costs.  Prints one table:
//   - time from process start to the first presented frame of the real
//     program (quendral-screensaver /s), seen on the X server, by each path
//     (the single pass, the two passes, the CPU renderer);
//   - host CPU time per frame of our own code, with every OpenGL entry point
//     the render pass calls pointed at a function that does nothing;
//   - resident memory of the process after 1 000 real frames;
//   - CPU milliseconds per frame of the CPU renderer at 640 × 360,
//     1920 × 1080 and 3840 × 2160, on SSE2 and on AVX2, its pixels computed
//     and packed but not presented (--cpu-renderer prints these rows alone).
// With --renderers it prints instead, at the size of this display's screen
// and in a window that covers it, the CPU milliseconds per frame and the
// frames per second of the CPU renderer (painted and presented), of the two
// passes and the single pass of the real scene with swap interval 0, and of
// a trivial shader (what presenting alone allows).
// With --program-rate SECONDS [OPTION...] it prints two rows instead: frames
// per second and CPU seconds per second of the real program
// (quendral-screensaver /s OPTION...) full-screen on this display, as it
// paces itself.  With --soak FRAMES it runs the real program for that many
// frames (counted in its window on the primary monitor) and checks that the
// run holds, with the arguments after "--" added to its command line (say,
// --renderer gl); --soak-preview watches a preview that runs under Wine
// (tools/soak.sh).
// Needs an X display; tools/bench.sh provides one.
#include "app/cpu_renderer.h"
#include "app/glfw_outputs.h"
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "bench/frame_counter.h"
#include "bench/gl_error_log.h"
#include "bench/process_cpu.h"
#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "gl/gl_window.h"
#include "render/cpu_plasma.h"
#include "scene/view_state.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xrandr.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
           usage.ru_stime.tv_usec / 1e6;
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    }
    return -1;
}

// A plain window with the real scene, its clock started at 0, presenting
// without waiting for the display.
GLFWwindow* openWindow(int width, int height, bool singlePass = false)
{
    GLFWwindow* window = openSceneWindow(GlWindowKind::Plain, width, height, "quendral-bench", 0, singlePass);
    if (window)
        glfwSwapInterval(0);
    return window;
}

// Draws and presents `frames` frames as the frame loop does, and waits
// until the GL has finished them.
void drawFrames(GLFWwindow* window, int frames)
{
    for (int i = 0; i < frames; ++i) {
        viewState->setCurrentTime(static_cast<float>(glfwGetTime()));
        drawFrame();
        glfwSwapBuffers(window);
        glfwPollEvents();
    }
    glFinish();
}

// A plain window of width × height without the scene, with an OpenGL
// context or without one.
GLFWwindow* openPlainWindow(int width, int height, bool withContext)
{
    GlWindowRequest request;
    request.kind = GlWindowKind::Plain;
    request.width = width;
    request.height = height;
    request.title = "quendral-bench";
    request.withContext = withContext;
    return openGlWindow(request).window;
}

// What drawing and presenting frames as fast as it can costs: frames per
// second and the process's CPU milliseconds per frame (OpenGL's software
// rasteriser's threads included).
struct FrameCost {
    double framesPerSecond = -1;
    double cpuMilliseconds = -1;
};

// Measures `draw(frames)` after `draw(5)` to warm up.
template <typename Draw>
FrameCost measureFrames(int frames, Draw draw)
{
    draw(5);
    const double cpuStart = cpuSeconds();
    const Clock::time_point start = Clock::now();
    draw(frames);
    FrameCost cost;
    cost.framesPerSecond = frames / secondsSince(start);
    cost.cpuMilliseconds = (cpuSeconds() - cpuStart) * 1000.0 / frames;
    return cost;
}

// The real scene, swap interval 0, over `frames` frames after a few to warm
// up.
FrameCost sceneFrameCost(int width, int height, int frames, bool singlePass)
{
    GLFWwindow* window = openWindow(width, height, singlePass);
    if (!window)
        return {};
    const FrameCost cost = measureFrames(frames, [&](int count) { drawFrames(window, count); });
    glfwDestroyWindow(window);
    return cost;
}

// The program's CPU renderer in a plain window without a context: the
// plasma painted and put into the window (XShmPutImage here), frame after
// frame, 1/60 s of the picture apart.
FrameCost cpuRendererFrameCost(int width, int height, int frames)
{
    GLFWwindow* window = openPlainWindow(width, height, false);
    if (!window)
        return {};
    GlfwOutputWindow outputWindow(window);
    CpuRenderer* renderer = CpuRenderer::create(&outputWindow);
    if (!renderer) {
        glfwDestroyWindow(window);
        return {};
    }
    ViewState* const sceneView = viewState;
    ViewState view(0.0f);
    viewState = &view;
    int frame = 0;
    const FrameCost cost = measureFrames(frames, [&](int count) {
        for (int i = 0; i < count; ++i, ++frame) {
            view.setCurrentTime(static_cast<float>(frame) / 60.0f);
            renderer->draw(width, height);
            renderer->present();
            glfwPollEvents();
        }
    });
    viewState = sceneView;
    delete renderer;
    glfwDestroyWindow(window);
    return cost;
}

// The machine's present-bound limit: frames of the same size whose fragment
// shader writes one constant colour, drawn and presented like the scene's.
FrameCost trivialFrameCost(int width, int height, int frames)
{
    GLFWwindow* window = openPlainWindow(width, height, true);
    if (!window)
        return {};
    glfwSwapInterval(0);
    const char* vertexText = "#version 110\nattribute vec2 position;\n"
                             "void main() { gl_Position = vec4(position, 0.0, 1.0); }\n";
    const char* fragmentText = "#version 110\nvoid main() { gl_FragColor = vec4(0.9, 0.5, 0.1, 1.0); }\n";
    const GLuint program = glCreateProgram();
    for (const auto& [type, text] : {std::pair<GLenum, const char*>(GL_VERTEX_SHADER, vertexText),
                                     std::pair<GLenum, const char*>(GL_FRAGMENT_SHADER, fragmentText)}) {
        const GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    glUseProgram(program);
    const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glViewport(0, 0, width, height);
    auto drawTrivial = [&](int count) {
        for (int i = 0; i < count; ++i) {
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            glfwSwapBuffers(window);
            glfwPollEvents();
        }
        glFinish();
    };
    const FrameCost cost = measureFrames(frames, drawTrivial);
    glfwDestroyWindow(window);
    return cost;
}


// The program's arguments: "/s" and `options`, ended by a null.
std::vector<char*> programArguments(const char* program, const std::vector<const char*>& options)
{
    std::vector<char*> argv {const_cast<char*>(program), const_cast<char*>("/s")};
    for (const char* option : options)
        argv.push_back(const_cast<char*>(option));
    argv.push_back(nullptr);
    return argv;
}

// Time from starting the real program (with `options`) until the centre of
// the screen shows a plasma frame (the screen is black before).
double secondsToFirstFrame(const char* program, const std::vector<const char*>& options)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return -1;
    Window root = DefaultRootWindow(display);
    XWindowAttributes attributes;
    XGetWindowAttributes(display, root, &attributes);
    const int cx = attributes.width / 2;
    const int cy = attributes.height / 2;

    pid_t pid = -1;
    std::vector<char*> argv = programArguments(program, options);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    double seconds = -1;
    if (spawned == 0) {
        while (secondsSince(start) < 30) {
            XImage* image = XGetImage(display, root, cx, cy, 1, 1, AllPlanes, ZPixmap);
            const unsigned long pixel = image ? XGetPixel(image, 0, 0) : 0;
            if (image)
                XDestroyImage(image);
            if ((pixel & 0xFFFFFF) != 0) {
                seconds = secondsSince(start);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    XCloseDisplay(display);
    return seconds;
}

// A line of /proc/PID/stat or /proc/PID/status, split after the first
// `skip` characters of the line that starts with `key` ("" for the first).
std::string procLine(pid_t pid, const char* file, const char* key)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key, 0) == 0)
            return line;
    }
    return std::string();
}

// The process's resident memory in KiB, or -1.
long processResidentKiB(pid_t pid)
{
    const std::string line = procLine(pid, "status", "VmRSS:");
    return line.empty() ? -1 : std::atol(line.c_str() + 6);
}

// Starts the real program full-screen ("/s", then `options`) with
// `extraEnvironment` added to ours, its standard output to /dev/null and its
// standard error to `stderrPath` (or ours when null).  Returns -1 when it
// cannot start.
pid_t startProgram(const char* program, const char* extraEnvironment, const char* stderrPath,
                   const std::vector<const char*>& options = {})
{
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.push_back(*variable);
    if (extraEnvironment)
        environment.push_back(const_cast<char*>(extraEnvironment));
    environment.push_back(nullptr);

    pid_t pid = -1;
    std::vector<char*> argv = programArguments(program, options);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (stderrPath)
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

void stopProgram(pid_t pid)
{
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// Where a window lies on the screen, as WxH+X+Y.
std::string placeOf(const XWindowAttributes& attributes)
{
    return std::to_string(attributes.width) + "x" + std::to_string(attributes.height) + "+" +
           std::to_string(attributes.x) + "+" + std::to_string(attributes.y);
}

// Counts the frames presented in each of a few windows (the root window: on
// the whole screen): the area the X server sees drawn, over the window's
// area.  Not counting when the server has no DAMAGE extension or a window is
// gone.
class PresentedFrames {
public:
    PresentedFrames(Display* display, const std::vector<Window>& windows) : display_(display)
    {
        int damageError = 0;
        if (!XDamageQueryExtension(display, &damageEvent_, &damageError))
            return;
        for (Window window : windows) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, window, &attributes)) {
                stopWatching();
                return;
            }
            watched_.push_back({XDamageCreate(display, window, XDamageReportRawRectangles),
                                static_cast<double>(attributes.width) * attributes.height, 0, placeOf(attributes)});
        }
        XSync(display, False);
    }

    PresentedFrames(const PresentedFrames&) = delete;
    PresentedFrames& operator=(const PresentedFrames&) = delete;

    ~PresentedFrames() { stopWatching(); }

    bool counting() const { return !watched_.empty(); }

    // Takes in what the X server has reported so far; returns the frames of
    // the first window.
    double count()
    {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != damageEvent_ + XDamageNotify)
                continue;
            const XDamageNotifyEvent& drawn = reinterpret_cast<const XDamageNotifyEvent&>(event);
            for (Watched& watched : watched_) {
                if (watched.damage == drawn.damage)
                    watched.drawnArea += static_cast<double>(drawn.area.width) * drawn.area.height;
            }
        }
        return frames(0);
    }

    size_t windows() const { return watched_.size(); }
    double frames(size_t window) const { return watched_[window].drawnArea / watched_[window].area; }
    const std::string& place(size_t window) const { return watched_[window].place; }

private:
    struct Watched {
        Damage damage;
        double area;
        double drawnArea;
        std::string place;
    };

    // A window that is gone took its damage objects with it: the error of
    // destroying them again does not matter.
    void stopWatching()
    {
        XSync(display_, False);
        const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        for (const Watched& watched : watched_)
            XDamageDestroy(display_, watched.damage);
        XSync(display_, False);
        XSetErrorHandler(previous);
        watched_.clear();
    }

    Display* display_;
    int damageEvent_ = 0;
    std::vector<Watched> watched_;
};

struct ProgramRate {
    double framesPerSecond = -1;
    double cpuPerSecond = -1;
};

// The real program full-screen on this display (with `options`), measured
// over `seconds` after it has had two seconds to start: the frames it
// presents and its CPU time.
ProgramRate programRate(Display* display, const char* program, double seconds,
                        const std::vector<const char*>& options)
{
    ProgramRate rate;
    const pid_t pid = startProgram(program, nullptr, nullptr, options);
    if (pid < 0)
        return rate;
    std::this_thread::sleep_for(std::chrono::seconds(2));

    PresentedFrames presented(display, {DefaultRootWindow(display)});
    const double cpuStart = processCpuSeconds(pid);
    const Clock::time_point start = Clock::now();
    while (presented.counting() && secondsSince(start) < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        presented.count();
    }
    const double elapsed = secondsSince(start);
    const double frames = presented.count();
    const double cpu = processCpuSeconds(pid) - cpuStart;
    stopProgram(pid);
    if (!presented.counting())
        return rate;

    rate.framesPerSecond = frames / elapsed;
    rate.cpuPerSecond = cpu / elapsed;
    return rate;
}

// True while the process lives (a child of ours that has ended is reaped).
bool processRunning(pid_t pid)
{
    waitpid(pid, nullptr, WNOHANG);
    return kill(pid, 0) == 0;
}

// Watches a soak run until `frames` frames have been presented: the process
// `pid` draws them, and Mesa names every OpenGL error it makes in the file
// `errorsPath`; the first window that `presented` watches is the one
// counted.  Prints what it saw, with the program's `commandLine` when
// given, and returns 0 when the run held: no
// OpenGL error but the attribute calls at location -1 (see GlErrorCounts),
// resident memory at most 1 MiB above its size after the
// first 1 000 frames, and no 10-second stretch faster than `refreshRate`
// + 2 frames per second.
int watchSoak(PresentedFrames& presented, pid_t pid, const char* errorsPath, long frames, double refreshRate,
              const std::string& commandLine = std::string())
{
    const Clock::time_point start = Clock::now();
    long residentAfter1000 = -1;
    double stretchStart = 0;
    double stretchFrames = 0;
    double slowest = 1e9;
    double fastest = 0;
    double seen = 0;
    bool alive = true;
    while (presented.counting() && seen < frames && (alive = processRunning(pid))) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seen = presented.count();
        if (residentAfter1000 < 0 && seen >= 1000)
            residentAfter1000 = processResidentKiB(pid);
        const double now = secondsSince(start);
        if (now - stretchStart >= 10) {
            const double rate = (seen - stretchFrames) / (now - stretchStart);
            slowest = std::min(slowest, rate);
            fastest = std::max(fastest, rate);
            stretchStart = now;
            stretchFrames = seen;
            std::fprintf(stderr, "soak: %.0f frames, %.1f frames per second, %ld KiB resident\n", seen, rate,
                         processResidentKiB(pid));
        }
    }
    const double elapsed = secondsSince(start);
    const long residentAtEnd = alive ? processResidentKiB(pid) : -1;

    std::ifstream errorLines(errorsPath);
    const GlErrorCounts glErrors = countGlErrors(errorLines);

    const long growth = residentAtEnd - residentAfter1000;
    const bool held = alive && seen >= frames && glErrors.other == 0 && residentAfter1000 > 0 && growth <= 1024 &&
                      fastest <= refreshRate + 2;
    std::printf("| measure | value |\n|---|---|\n");
    if (!commandLine.empty())
        std::printf("| command line | %s |\n", commandLine.c_str());
    std::printf("| frames presented | %.0f in %.1f min |\n", seen, elapsed / 60);
    for (size_t window = 0; presented.windows() > 1 && window < presented.windows(); ++window)
        std::printf("| frames presented in the window at %s%s | %.0f |\n", presented.place(window).c_str(),
                    window == 0 ? " (primary monitor, counted)" : "", presented.frames(window));
    std::printf("| frames per second: mean, slowest and fastest 10 s | %.1f, %.1f, %.1f |\n", seen / elapsed,
                slowest, fastest);
    std::printf("| OpenGL errors: attribute enable and pointer calls at location -1 | %ld |\n",
                glErrors.atUnknownLocation);
    std::printf("| OpenGL errors: any other | %ld |\n", glErrors.other);
    for (const auto& [kind, count] : glErrors.kinds)
        std::printf("| %s | %ld |\n", kind.c_str(), count);
    std::printf("| resident memory after 1 000 frames, at the end | %ld KiB, %ld KiB (%+ld KiB) |\n",
                residentAfter1000, residentAtEnd, growth);
    std::printf("| soak | %s |\n", held ? "held" : alive ? "FAILED" : "FAILED: the program ended");
    return held ? 0 : 1;
}

// Where the primary monitor lies on the screen: the primary RandR output's
// CRTC; the whole screen when there is none (Xvfb has a single screen).
XWindowAttributes primaryMonitor(Display* display)
{
    const Window root = DefaultRootWindow(display);
    XWindowAttributes place {};
    place.width = DisplayWidth(display, DefaultScreen(display));
    place.height = DisplayHeight(display, DefaultScreen(display));
    int eventBase = 0;
    int errorBase = 0;
    const RROutput primary = XRRQueryExtension(display, &eventBase, &errorBase) ? XRRGetOutputPrimary(display, root) : 0;
    XRRScreenResources* resources = primary ? XRRGetScreenResourcesCurrent(display, root) : nullptr;
    if (!resources)
        return place;
    if (XRROutputInfo* output = XRRGetOutputInfo(display, resources, primary)) {
        if (XRRCrtcInfo* crtc = output->crtc ? XRRGetCrtcInfo(display, resources, output->crtc) : nullptr) {
            place.x = crtc->x;
            place.y = crtc->y;
            place.width = static_cast<int>(crtc->width);
            place.height = static_cast<int>(crtc->height);
            XRRFreeCrtcInfo(crtc);
        }
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return place;
}

// The full-screen windows of the program `pid`, the one over the primary
// monitor first, once it has that one (waits up to 30 s); empty when it
// never shows it.
std::vector<Window> fullScreenWindowsOf(Display* display, pid_t pid)
{
    const std::string primary = placeOf(primaryMonitor(display));
    for (int attempt = 0; attempt < 300 && processRunning(pid); ++attempt) {
        std::vector<Window> windows;
        for (unsigned long window : topLevelWindowsOf(display, pid)) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, window, &attributes))
                continue;
            if (placeOf(attributes) == primary)
                windows.insert(windows.begin(), window);
            else
                windows.push_back(window);
        }
        XWindowAttributes first;
        if (!windows.empty() && XGetWindowAttributes(display, windows.front(), &first) && placeOf(first) == primary)
            return windows;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "quendral-bench: no window of the program over the primary monitor (%s)\n", primary.c_str());
    return {};
}

// The soak run of the real program full-screen on this display, with
// `arguments` after "/s": the frames counted are those of its window over
// the primary monitor.
int soak(Display* display, const char* program, long frames, double refreshRate,
         const std::vector<const char*>& arguments)
{
    char errors[] = "/tmp/quendral-soak-XXXXXX";
    const int errorsFile = mkstemp(errors);
    if (errorsFile < 0)
        return 1;
    close(errorsFile);
    const pid_t pid = startProgram(program, "MESA_DEBUG=1", errors, arguments);
    if (pid < 0)
        return 1;
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::string commandLine = "/s";
    for (const char* argument : arguments)
        commandLine += std::string(" ") + argument;
    int status = 1;
    const std::vector<Window> windows = fullScreenWindowsOf(display, pid);
    if (!windows.empty()) {
        PresentedFrames presented(display, windows);
        status = watchSoak(presented, pid, errors, frames, refreshRate, commandLine);
    }
    if (processRunning(pid))
        stopProgram(pid);
    unlink(errors);
    return status;
}

// Where Wine shows what a child window of another process's window draws
// with OpenGL: a mapped window of the child's size inside a mapped 1 x 1
// child of the root window.  0 when there is none.
Window offscreenSurface(Display* display, int width, int height)
{
    Window root = 0;
    Window parent = 0;
    Window* tops = nullptr;
    unsigned topCount = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &tops, &topCount))
        return 0;
    for (unsigned i = 0; i < topCount && !found; ++i) {
        XWindowAttributes top;
        Window* children = nullptr;
        unsigned childCount = 0;
        if (!XGetWindowAttributes(display, tops[i], &top) || top.width != 1 || top.height != 1 ||
            top.map_state != IsViewable || !XQueryTree(display, tops[i], &root, &parent, &children, &childCount))
            continue;
        for (unsigned j = 0; j < childCount && !found; ++j) {
            XWindowAttributes child;
            if (XGetWindowAttributes(display, children[j], &child) && child.width == width &&
                child.height == height && child.map_state == IsViewable)
                found = children[j];
        }
        if (children)
            XFree(children);
    }
    if (tops)
        XFree(tops);
    return found;
}

// The soak run of a preview that another process started (the Windows
// screensaver in the preview host under Wine): `pid` draws into a child
// window of width × height, and its OpenGL errors go to `errorsPath`.
int soakPreview(Display* display, pid_t pid, int width, int height, const char* errorsPath, long frames,
                double refreshRate)
{
    Window surface = 0;
    for (int attempt = 0; attempt < 300 && !surface; ++attempt) {
        surface = offscreenSurface(display, width, height);
        if (!surface)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!surface) {
        std::fprintf(stderr, "quendral-bench: no preview surface of %d x %d\n", width, height);
        return 1;
    }
    PresentedFrames presented(display, {surface});
    return watchSoak(presented, pid, errorsPath, frames, refreshRate);
}

// The render pass's own cost: every entry point it calls does nothing.
void APIENTRY noUniform1f(GLint, GLfloat) {}
void APIENTRY noUniformMatrix4fv(GLint, GLsizei, GLboolean, const GLfloat*) {}
void APIENTRY noUseProgram(GLuint) {}
void APIENTRY noBindFramebuffer(GLenum, GLuint) {}
void APIENTRY noClear(GLbitfield) {}
void APIENTRY noViewport(GLint, GLint, GLsizei, GLsizei) {}
void APIENTRY noBindBuffer(GLenum, GLuint) {}
void APIENTRY noEnableVertexAttribArray(GLuint) {}
void APIENTRY noVertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*) {}
void APIENTRY noDrawElements(GLenum, GLsizei, GLenum, const void*) {}

double hostMicrosecondsPerFrame(int frames)
{
    GLFWwindow* window = openWindow(640, 360);
    if (!window)
        return -1;
    glUniform1f = noUniform1f;
    glUniformMatrix4fv = noUniformMatrix4fv;
    glUseProgram = noUseProgram;
    glBindFramebuffer = noBindFramebuffer;
    glClear = noClear;
    glViewport = noViewport;
    glBindBuffer = noBindBuffer;
    glEnableVertexAttribArray = noEnableVertexAttribArray;
    glVertexAttribPointer = noVertexAttribPointer;
    glDrawElements = noDrawElements;
    const double start = cpuSeconds();
    for (int i = 0; i < frames; ++i) {
        viewState->setCurrentTime(static_cast<float>(i) * 0.016f);
        renderFrame();
    }
    const double perFrame = (cpuSeconds() - start) / frames * 1e6;
    GlLoader::init();  // the real entry points again
    glfwDestroyWindow(window);
    return perFrame;
}

long residentAfterFrames(int frames)
{
    GLFWwindow* window = openWindow(1920, 1080);
    if (!window)
        return -1;
    drawFrames(window, frames);
    const long kib = residentKiB();
    glfwDestroyWindow(window);
    return kib;
}

}  // namespace

// CPU milliseconds per frame of the CPU renderer painting `frames` frames of
// width × height, 1/60 s apart, into memory; the first frame, which makes
// the per-size tables, is not counted.
double cpuPlasmaMilliseconds(int width, int height, int frames, PixelKernel kernel)
{
    CpuPlasma plasma(kernel);
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    plasma.paint(width, height, 0.0f, pixels.data(), rowBytes);
    const double start = cpuSeconds();
    for (int frame = 1; frame <= frames; ++frame)
        plasma.paint(width, height, static_cast<float>(frame) / 60.0f, pixels.data(), rowBytes);
    return (cpuSeconds() - start) * 1000.0 / frames;
}

void printCpuPlasmaRows(std::FILE* table, bool quick)
{
    const struct {
        int width;
        int height;
        int frames;
    } sizes[] = {{640, 360, quick ? 100 : 2000}, {1920, 1080, quick ? 20 : 300}, {3840, 2160, quick ? 10 : 100}};
    for (const auto& size : sizes) {
        for (PixelKernel kernel : {PixelKernel::Sse2, PixelKernel::Avx2}) {
            const char* name = kernel == PixelKernel::Avx2 ? "AVX2" : "SSE2";
            if (kernel == PixelKernel::Avx2 && !processorHasAvx2()) {
                std::fprintf(table, "| CPU renderer, %d x %d, %s: CPU ms per frame, not presented | (no AVX2 here) |\n",
                             size.width, size.height, name);
                continue;
            }
            std::fprintf(table, "| CPU renderer, %d x %d, %s: CPU ms per frame, not presented | %.2f |\n",
                         size.width, size.height, name,
                         cpuPlasmaMilliseconds(size.width, size.height, size.frames, kernel));
        }
    }
}

// What each way of drawing costs at the display's size, in a window that
// covers the screen: the CPU renderer (painted and presented), the two
// passes and the single pass on this OpenGL, and the trivial shader.
void printRendererRows(std::FILE* table, bool quick)
{
    const GLFWvidmode* mode = glfwGetVideoMode(glfwGetPrimaryMonitor());
    if (!mode)
        return;
    const int width = mode->width;
    const int height = mode->height;
    const double pixels = static_cast<double>(width) * height;
    const int frames = quick ? 5 : std::max(30, static_cast<int>(200 * 640 * 360 / pixels));
    // Interleaved, so that a machine that gets busier or quieter during the
    // run changes the paths alike.
    const struct {
        const char* name;
        FrameCost cost;
    } rows[] = {{"CPU renderer", cpuRendererFrameCost(width, height, frames)},
                {"two passes", sceneFrameCost(width, height, frames, false)},
                {"single pass", sceneFrameCost(width, height, frames, true)},
                {"trivial shader (present-bound limit)", trivialFrameCost(width, height, frames)}};
    std::fprintf(table, "| measure, %d x %d on a screen of that size | CPU ms per frame | frames per second |\n"
                        "|---|---|---|\n",
                 width, height);
    for (const auto& row : rows)
        std::fprintf(table, "| %s | %.2f | %.1f |\n", row.name, row.cost.cpuMilliseconds, row.cost.framesPerSecond);
    std::fprintf(table, "| CPU renderer against the two passes | %.2f x the CPU time | %.2f x the frame rate |\n",
                 rows[0].cost.cpuMilliseconds / rows[1].cost.cpuMilliseconds,
                 rows[0].cost.framesPerSecond / rows[1].cost.framesPerSecond);
}

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--cpu-renderer") == 0) {
        std::printf("| measure | value |\n|---|---|\n");
        printCpuPlasmaRows(stdout, argc > 2 && std::strcmp(argv[2], "--quick") == 0);
        return 0;
    }

    const char* program = argc > 1 ? argv[1] : nullptr;
    const bool quick = std::strcmp(argv[argc - 1], "--quick") == 0;
    const bool renderersOnly = argc > 2 && std::strcmp(argv[2], "--renderers") == 0;
    const bool rateOnly = argc > 3 && std::strcmp(argv[2], "--program-rate") == 0;
    const bool soakRun = argc > 3 && std::strcmp(argv[2], "--soak") == 0;
    const bool soakPreviewRun = argc > 5 && std::strcmp(argv[1], "--soak-preview") == 0;
    if (!program) {
        std::fprintf(stderr, "usage: quendral-bench PATH/TO/quendral-screensaver [--renderers] [--quick]\n"
                             "       quendral-bench PATH/TO/quendral-screensaver --program-rate SECONDS [OPTION...]\n"
                             "       quendral-bench PATH/TO/quendral-screensaver --soak FRAMES [REFRESH_RATE] [-- PROGRAM_ARGUMENT...]\n"
                             "       quendral-bench --cpu-renderer [--quick]\n"
                             "       quendral-bench --soak-preview PID WxH ERRORS_FILE FRAMES [REFRESH_RATE]\n");
        return 2;
    }
    if (soakPreviewRun) {
        Display* display = XOpenDisplay(nullptr);
        int width = 0;
        int height = 0;
        if (!display || std::sscanf(argv[3], "%dx%d", &width, &height) != 2) {
            std::fprintf(stderr, "quendral-bench: no display or no WxH\n");
            return 2;
        }
        const int status = soakPreview(display, static_cast<pid_t>(std::atol(argv[2])), width, height, argv[4],
                                       std::atol(argv[5]), argc > 6 ? std::atof(argv[6]) : 60);
        XCloseDisplay(display);
        return status;
    }
    if (rateOnly || soakRun) {
        // No GLFW here: the program is the only client drawing.
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "quendral-bench: no display\n");
            return 1;
        }
        int status = 0;
        if (soakRun) {
            // After FRAMES: the refresh rate, if given, then "--" and the
            // program's own arguments.
            int next = 4;
            double refreshRate = 60;
            if (next < argc && std::strcmp(argv[next], "--") != 0)
                refreshRate = std::atof(argv[next++]);
            if (next < argc && std::strcmp(argv[next], "--") == 0)
                ++next;
            const std::vector<const char*> arguments(argv + next, argv + argc);
            status = soak(display, program, std::atol(argv[3]), refreshRate, arguments);
        } else {
            const int width = DisplayWidth(display, DefaultScreen(display));
            const int height = DisplayHeight(display, DefaultScreen(display));
            const std::vector<const char*> options(argv + 4, argv + argc);
            std::string shown;
            for (const char* option : options)
                shown += std::string(shown.empty() ? ", " : " ") + option;
            const ProgramRate rate = programRate(display, program, std::atof(argv[3]), options);
            std::printf("| real program, %d x %d%s: frames per second | %.1f |\n", width, height, shown.c_str(),
                        rate.framesPerSecond);
            std::printf("| real program, %d x %d%s: CPU seconds per second | %.2f |\n", width, height,
                        shown.c_str(), rate.cpuPerSecond);
        }
        XCloseDisplay(display);
        return status;
    }
    if (!glfwInit()) {
        std::fprintf(stderr, "quendral-bench: cannot initialise GLFW (is there a display?)\n");
        return 1;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The scene's loader reports its progress on standard output: keep the
    // table readable by sending those records elsewhere.
    std::FILE* table = fdopen(dup(1), "w");
    std::freopen("/dev/null", "w", stdout);

    if (renderersOnly) {
        printRendererRows(table, quick);
        std::fclose(table);
        return 0;
    }
    const double startupSingle = secondsToFirstFrame(program, {"--single-pass"});
    const double startupTwoPass = secondsToFirstFrame(program, {"--renderer", "gl"});
    const double startupCpu = secondsToFirstFrame(program, {"--renderer", "cpu"});
    const double hostMicros = hostMicrosecondsPerFrame(quick ? 10000 : 200000);
    const long rss = residentAfterFrames(quick ? 100 : 1000);

    std::fprintf(table, "| measure | value |\n|---|---|\n");
    std::fprintf(table, "| process start to first presented frame, single pass | %.0f ms |\n", startupSingle * 1000);
    std::fprintf(table, "| process start to first presented frame, two passes | %.0f ms |\n", startupTwoPass * 1000);
    std::fprintf(table, "| process start to first presented frame, CPU renderer | %.0f ms |\n", startupCpu * 1000);
    std::fprintf(table, "| host CPU time per frame outside the driver (single pass) | %.2f us |\n", hostMicros);
    std::fprintf(table, "| resident memory after %d frames at 1920 x 1080, two passes | %.1f MiB |\n", quick ? 100 : 1000,
                 rss / 1024.0);
    printCpuPlasmaRows(table, quick);
    std::fclose(table);
    return 0;
}
