#include "app/failure.h"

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
    }
    return {"", "Debug", MessageIcon::Information, false, Then::GoOn};
}

}  // namespace

void reportFailure(Failure failure, const char* detail)
{
    const FailureRule rule = ruleFor(failure);
    if (rule.detailFirst)
        platform::showMessageBox(detail ? detail : "", rule.caption, rule.icon);
    const char* text = rule.text ? rule.text : detail;
    platform::showMessageBox(text ? text : "", rule.caption, rule.icon);

    // A screensaver without its window or picture has nothing to do: it
    // ends as quietly as any other way out, with exit code 0.
    switch (rule.then) {
    case Then::GoOn:
        return;
    case Then::TerminateAndExit:
        glfwTerminate();
        std::exit(0);
    case Then::Exit:
        std::exit(0);
    }
}
