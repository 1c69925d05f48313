// quendral-bench: what the screensaver costs.  Prints one table:
//   - frames per second of the real scene with swap interval 0, at
//     1920 × 1080 and 3840 × 2160, by the single pass and by the two passes,
//     and of a trivial shader (what presenting alone allows), with the ratios;
//   - time from process start to the first presented frame of the real
//     program (quendral-screensaver /s), seen on the X server, by each path;
//   - host CPU time per frame of our own code, with every OpenGL entry point
//     the render pass calls pointed at a function that does nothing;
//   - resident memory of the process after 1 000 real frames.
// Needs an X display; tools/bench.sh provides one.
#include "app/scene_setup.h"
#include "app/two_pass_render.h"
#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "gl/gl_window.h"
#include "scene/view_state.h"

#include <GLFW/glfw3.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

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

// Frames per second of the real scene, swap interval 0, over `frames`
// frames after a few to warm up.
double framesPerSecond(int width, int height, int frames, bool singlePass)
{
    GLFWwindow* window = openWindow(width, height, singlePass);
    if (!window)
        return -1;
    drawFrames(window, 5);
    const Clock::time_point start = Clock::now();
    drawFrames(window, frames);
    const double elapsed = secondsSince(start);
    glfwDestroyWindow(window);
    return frames / elapsed;
}

// The machine's present-bound limit: frames of the same size whose fragment
// shader writes one constant colour, drawn and presented like the scene's.
double trivialFramesPerSecond(int width, int height, int frames)
{
    GlWindowRequest request;
    request.kind = GlWindowKind::Plain;
    request.width = width;
    request.height = height;
    request.title = "quendral-bench";
    GLFWwindow* window = openGlWindow(request).window;
    if (!window)
        return -1;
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
    drawTrivial(5);
    const Clock::time_point start = Clock::now();
    drawTrivial(frames);
    const double elapsed = secondsSince(start);
    glfwDestroyWindow(window);
    return frames / elapsed;
}

// Time from starting the real program until the centre of the screen shows
// a plasma frame (the screen is black before).
double secondsToFirstFrame(const char* program, bool singlePass)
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
    char* argv[] = {const_cast<char*>(program), const_cast<char*>("/s"),
                    singlePass ? const_cast<char*>("--single-pass") : nullptr, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const Clock::time_point start = Clock::now();
    const int spawned = posix_spawn(&pid, program, &actions, nullptr, argv, environ);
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

int main(int argc, char** argv)
{
    const char* program = argc > 1 ? argv[1] : nullptr;
    const bool quick = argc > 2 && std::strcmp(argv[2], "--quick") == 0;
    if (!program) {
        std::fprintf(stderr, "usage: quendral-bench PATH/TO/quendral-screensaver [--quick]\n");
        return 2;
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

    const int frames1080 = quick ? 20 : 200;
    const int frames2160 = quick ? 10 : 60;
    // Interleaved, so that a machine that gets busier or quieter during the
    // run changes the three paths alike.
    const double single1080 = framesPerSecond(1920, 1080, frames1080, true);
    const double twoPass1080 = framesPerSecond(1920, 1080, frames1080, false);
    const double trivial1080 = trivialFramesPerSecond(1920, 1080, frames1080);
    const double single2160 = framesPerSecond(3840, 2160, frames2160, true);
    const double twoPass2160 = framesPerSecond(3840, 2160, frames2160, false);
    const double trivial2160 = trivialFramesPerSecond(3840, 2160, frames2160);
    const double startupSingle = secondsToFirstFrame(program, true);
    const double startupTwoPass = secondsToFirstFrame(program, false);
    const double hostMicros = hostMicrosecondsPerFrame(quick ? 10000 : 200000);
    const long rss = residentAfterFrames(quick ? 100 : 1000);

    std::fprintf(table, "| measure | value |\n|---|---|\n");
    const struct {
        const char* size;
        double single;
        double twoPass;
        double trivial;
    } rates[] = {{"1920 x 1080", single1080, twoPass1080, trivial1080},
                 {"3840 x 2160", single2160, twoPass2160, trivial2160}};
    for (const auto& rate : rates) {
        std::fprintf(table, "| frames per second, %s, single pass | %.1f |\n", rate.size, rate.single);
        std::fprintf(table, "| frames per second, %s, two passes | %.1f (%.2f x the single pass) |\n", rate.size,
                     rate.twoPass, rate.twoPass / rate.single);
        std::fprintf(table, "| frames per second, %s, trivial shader (present-bound limit) | %.1f (two passes: %.0f %%) |\n",
                     rate.size, rate.trivial, 100 * rate.twoPass / rate.trivial);
    }
    std::fprintf(table, "| process start to first presented frame, single pass | %.0f ms |\n", startupSingle * 1000);
    std::fprintf(table, "| process start to first presented frame, two passes | %.0f ms |\n", startupTwoPass * 1000);
    std::fprintf(table, "| host CPU time per frame outside the driver (single pass) | %.2f us |\n", hostMicros);
    std::fprintf(table, "| resident memory after %d frames at 1920 x 1080, two passes | %.1f MiB |\n", quick ? 100 : 1000,
                 rss / 1024.0);
    std::fclose(table);
    return 0;
}
