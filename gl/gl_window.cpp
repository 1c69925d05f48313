#include "gl/gl_window.h"

#include "gl/gl_loader.h"

#include <GLFW/glfw3.h>

void setContextHints()
{
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 2);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_CONTEXT_ROBUSTNESS, GLFW_LOSE_CONTEXT_ON_RESET);
    glfwWindowHint(GLFW_SAMPLES, 0);
    glfwWindowHint(GLFW_STEREO, GLFW_FALSE);
}

GlWindow openGlWindow(const GlWindowRequest& request)
{
    glfwDefaultWindowHints();
    setContextHints();

    GlWindow opened;
    switch (request.kind) {
    case GlWindowKind::FullScreen:
        opened.window = glfwCreateWindow(request.width, request.height, request.title, glfwGetPrimaryMonitor(),
                                         nullptr);
        break;
    case GlWindowKind::Preview:
        opened.preview = platform::PreviewAttachment::attach(request.host);
        opened.window = opened.preview ? opened.preview->window() : nullptr;
        break;
    case GlWindowKind::Hidden:
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        opened.window = glfwCreateWindow(request.width, request.height, request.title, nullptr, nullptr);
        break;
    case GlWindowKind::Plain:
        glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
        opened.window = glfwCreateWindow(request.width, request.height, request.title, nullptr, nullptr);
        break;
    }
    if (!opened.window)
        return opened;

    if (request.onCreated)
        request.onCreated(opened.window);
    glfwMakeContextCurrent(opened.window);
    opened.loaderResult = GlLoader::init();
    return opened;
}
