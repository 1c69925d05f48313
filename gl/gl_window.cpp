/*
 * Opens every kind of window the program draws into, and probes what OpenGL offers. openGlWindow
 * resets GLFW's hints, applies the context hints and the kind's own hints, then creates the
 * window; for Preview it takes the window from the host attachment instead. The caller's onCreated
 * runs next, and only a request with a context gets it made current and the entry points loaded.
 * probeGlOffer reuses openGlWindow with a hidden 1 × 1 request, checks the renderer name with
 * isSoftwareRasteriser and destroys the window again.
 */
#include "gl/gl_window.h"

#include "gl/gl_loader.h"

#include "gl/gl_api.h"

#include <GLFW/glfw3.h>

#include <cstring>
#include <initializer_list>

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
    // GLFW keeps hints from one window to the next, so resetting first stops, for example, a
    // Hidden request's invisible hint from reaching a later full-screen window.
    glfwDefaultWindowHints();
    setContextHints();

    if (!request.withContext)
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
    if (!request.takeFocus) {
        glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
        glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    }

    GlWindow opened;
    switch (request.kind) {
    case GlWindowKind::FullScreen: {
        // With no primary monitor both are null: no rate is hinted, and GLFW opens an ordinary
        // window rather than a full-screen one.
        GLFWmonitor* monitor = request.monitor ? request.monitor : glfwGetPrimaryMonitor();
        // Without a rate GLFW picks the fastest mode of the size, which may
        // not be the one the monitor shows.
        if (const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr)
            glfwWindowHint(GLFW_REFRESH_RATE, mode->refreshRate);
        glfwWindowHint(GLFW_AUTO_ICONIFY, request.iconifyOnFocusLoss ? GLFW_TRUE : GLFW_FALSE);
        opened.window = glfwCreateWindow(request.width, request.height, request.title, monitor, request.share);
        break;
    }
    case GlWindowKind::Preview:
        opened.preview = platform::PreviewAttachment::attach(request.host);
        opened.window = opened.preview ? opened.preview->window() : nullptr;
        break;
    case GlWindowKind::Hidden:
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
        opened.window = glfwCreateWindow(request.width, request.height, request.title, nullptr, request.share);
        break;
    case GlWindowKind::Plain:
        glfwWindowHint(GLFW_DECORATED, GLFW_FALSE);
        opened.window = glfwCreateWindow(request.width, request.height, request.title, nullptr, request.share);
        break;
    }
    // On this early return loaderResult keeps its default of -1.
    if (!opened.window)
        return opened;

    if (request.onCreated)
        request.onCreated(opened.window);
    if (!request.withContext)
        return opened;
    glfwMakeContextCurrent(opened.window);
    opened.loaderResult = GlLoader::init();
    return opened;
}

GlOffer probeGlOffer()
{
    GlWindowRequest request;
    request.kind = GlWindowKind::Hidden;
    request.width = 1;
    request.height = 1;
    request.title = "QuendralScreensaver";
    const GlWindow probe = openGlWindow(request);
    GlOffer offer;
    if (!probe.window)
        return offer;
    offer.context = true;
    offer.loaderResult = probe.loaderResult;
    // glGetString is null when loading failed; softwareRasteriser then stays false.
    const GLubyte* renderer = glGetString ? glGetString(GL_RENDERER) : nullptr;
    offer.softwareRasteriser = renderer && isSoftwareRasteriser(reinterpret_cast<const char*>(renderer));
    // The context is released before the window goes, so the probe leaves no context current.
    glfwMakeContextCurrent(nullptr);
    glfwDestroyWindow(probe.window);
    return offer;
}

bool isSoftwareRasteriser(const char* renderer)
{
    // The search is a case-sensitive substring match, so the names may sit anywhere inside a
    // longer renderer string such as "llvmpipe (LLVM)".
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic"}) {
        if (std::strstr(renderer, name))
            return true;
    }
    return false;
}
