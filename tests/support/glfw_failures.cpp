/*
 * Defines GLFW functions under the library's own names, so the executable's calls reach these
 * first. Each looks up the library's definition once through dlsym(RTLD_NEXT), then either hands
 * the call on or gives the failure chosen by setGlfwFailures. All state sits in file-scope
 * variables shared by the setters and the overrides, so a test must set its failures before the
 * call it means to fail. glfwSwapBuffers also counts frames and can end the process at a limit.
 */
#include "support/glfw_failures.h"

#include <GLFW/glfw3.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

GlfwFailures failures;
int swapCalls = 0;
int swapLimit = 0;

// The library's own function of that name: the next definition after ours.
template <typename Function>
Function realGlfw(const char* name)
{
    void* symbol = ::dlsym(RTLD_NEXT, name);
    if (!symbol) {
        // A missing symbol ends the process at once with code 2, apart from the frame limit's code
        // 1.
        std::fprintf(stderr, "glfw_failures: libglfw has no %s\n", name);
        ::_exit(2);
    }
    Function function = nullptr;
    // memcpy turns the object pointer from dlsym into a function pointer, a conversion that a
    // plain cast does not express in standard C++.
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

}  // namespace

void setGlfwFailures(const GlfwFailures& wanted)
{
    failures = wanted;
}

int glfwSwapBuffersCalls()
{
    return swapCalls;
}

void setGlfwSwapBuffersLimit(int limit)
{
    swapLimit = limit;
}

extern "C" {

GLFWmonitor* glfwGetPrimaryMonitor(void)
{
    // The static is set on the first call only, so dlsym runs once per function.
    static const auto real = realGlfw<GLFWmonitor* (*)(void)>("glfwGetPrimaryMonitor");
    return failures.noPrimaryMonitor ? nullptr : real();
}

const GLFWvidmode* glfwGetVideoMode(GLFWmonitor* monitor)
{
    static const auto real = realGlfw<const GLFWvidmode* (*)(GLFWmonitor*)>("glfwGetVideoMode");
    if (failures.noVideoMode)
        return nullptr;
    const GLFWvidmode* mode = real(monitor);
    // With neither size set, the library's own mode is returned untouched.
    if (!mode || (failures.videoModeWidth < 0 && failures.videoModeHeight < 0))
        return mode;
    // Static because the returned pointer must outlive the call; each call overwrites it, so an
    // earlier pointer shows the latest values.
    static GLFWvidmode changed;
    changed = *mode;
    if (failures.videoModeWidth >= 0)
        changed.width = failures.videoModeWidth;
    if (failures.videoModeHeight >= 0)
        changed.height = failures.videoModeHeight;
    return &changed;
}

GLFWwindow* glfwCreateWindow(int width, int height, const char* title, GLFWmonitor* monitor, GLFWwindow* share)
{
    static const auto real =
        realGlfw<GLFWwindow* (*)(int, int, const char*, GLFWmonitor*, GLFWwindow*)>("glfwCreateWindow");
    return failures.noWindow ? nullptr : real(width, height, title, monitor, share);
}

void glfwTerminate(void)
{
    static const auto real = realGlfw<void (*)(void)>("glfwTerminate");
    // Flushed before the library runs, so the line comes out ahead of anything the shutdown
    // writes.
    std::fprintf(stderr, "glfwTerminate\n");
    std::fflush(stderr);
    real();
}

void glfwSwapBuffers(GLFWwindow* window)
{
    static const auto real = realGlfw<void (*)(GLFWwindow*)>("glfwSwapBuffers");
    // With a limit of 3, calls one to three pass and raise swapCalls to 3; the fourth finds 3 >= 3
    // and exits.
    if (swapLimit > 0 && swapCalls >= swapLimit) {
        std::fprintf(stderr, "glfwSwapBuffers: more than %d frames\n", swapLimit);
        std::fflush(stderr);
        ::_exit(1);
    }
    ++swapCalls;
    real(window);
}

}  // extern "C"
