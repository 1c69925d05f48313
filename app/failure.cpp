#include "app/failure.h"

#include "app/saver_app.h"
#include "platform/platform.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

namespace {

enum class Then {
    GoOn,                // the caller carries on
    Exit,                // exit code 0, GLFW left as it is
    TerminateAndExit     // glfwTerminate, then exit code 0
};

struct FailureRule {
    const char* text;  // null: the detail is the text
    const char* caption;
    platform::MessageIcon icon;
    bool detailFirst;  // the detail goes in a box of its own before the text
    Then then;
};

FailureRule ruleFor(Failure failure)
{
    using platform::MessageIcon;
    switch (failure) {
    case Failure::GlfwInit:
        return {"Failed to initialize GLFW", "Debug", MessageIcon::Information, false, Then::GoOn};
    case Failure::GlfwError:
        return {nullptr, "Error", MessageIcon::Information, false, Then::GoOn};
    case Failure::AboutRegistration:
        return {"Window Registration Failed!", "Error!", MessageIcon::Exclamation, false, Then::GoOn};
    case Failure::AboutCreation:
        return {"Window Creation Failed!", "Error!", MessageIcon::Exclamation, false, Then::GoOn};
    case Failure::NoPreviewWindow:
        return {"No preview window to draw into", "Debug", MessageIcon::Information, false, Then::TerminateAndExit};
    case Failure::NoMonitor:
        return {"No primary monitor to draw on", "Debug", MessageIcon::Information, false, Then::TerminateAndExit};
    case Failure::NoDrawingArea:
        return {"The drawing area has no size", "Debug", MessageIcon::Information, false, Then::TerminateAndExit};
    case Failure::NoWindow:
        return {"Failed to open window", "Debug", MessageIcon::Information, false, Then::TerminateAndExit};
    case Failure::MeshLoad:
        return {"Failed to load mesh", "Debug", MessageIcon::Information, false, Then::TerminateAndExit};
    case Failure::VertexShaderCompile:
        return {"Vertex shader compilation error", "Debug", MessageIcon::Information, true, Then::Exit};
    case Failure::FragmentShaderCompile:
        return {"Fragment shader compilation error", "Debug", MessageIcon::Information, true, Then::Exit};
    case Failure::ProgramLink:
        return {"Shader program link error", "Debug", MessageIcon::Information, true, Then::Exit};
    }
    return {"", "Debug", MessageIcon::Information, false, Then::GoOn};
}

// The saver's window while it fills a monitor, else null.
GLFWwindow* fullScreenWindow()
{
    if (!saverApp || !saverApp->window)
        return nullptr;
    return glfwGetWindowMonitor(saverApp->window) ? saverApp->window : nullptr;
}

}  // namespace

void reportFailure(Failure failure, const char* detail)
{
    const FailureRule rule = ruleFor(failure);
    // A box shown behind the full-screen window, a topmost one, would wait
    // unseen for a blind Enter: the window is minimised while a box is up,
    // without the callback that ends the program on minimising.  (GLFW
    // neither hides a full-screen window nor lets it lose the focus without
    // minimising it.)  A failure reported while a box is up, by the calls
    // here among others, leaves the window alone.
    static bool boxUp = false;
    const bool outermost = !boxUp;
    GLFWwindow* window = outermost && platform::messageBoxIsWindow() ? fullScreenWindow() : nullptr;
    boxUp = true;
    if (window) {
        glfwSetWindowIconifyCallback(window, nullptr);
        glfwIconifyWindow(window);
    }
    if (rule.detailFirst)
        platform::showMessageBox(detail ? detail : "", rule.caption, rule.icon);
    const char* text = rule.text ? rule.text : detail;
    platform::showMessageBox(text ? text : "", rule.caption, rule.icon);

    // A screensaver without its window or picture has nothing to do: it
    // ends as quietly as any other way out, with exit code 0.
    switch (rule.then) {
    case Then::GoOn:
        if (window) {
            glfwRestoreWindow(window);
            glfwSetWindowIconifyCallback(window, onWindowIconify);
        }
        if (outermost)
            boxUp = false;
        return;
    case Then::TerminateAndExit:
        glfwTerminate();
        std::exit(0);
    case Then::Exit:
        std::exit(0);
    }
}
