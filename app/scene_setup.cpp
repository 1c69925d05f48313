/*
 * Builds the one scene of the program and draws it. setupScene() fills the global registry, view
 * state, camera and sky, builds the background program, checks and loads the sky's mesh and caches
 * the program's uniform locations. A build failure ends the process before anything later is
 * built. renderFrame() then sets the projection, viewport and uniforms for one size, binds the
 * window's framebuffer, clears it and draws the sky. openSceneWindow() runs these steps in order
 * for programs that draw their own frames.
 */
#include "app/scene_setup.h"

#include "app/failure.h"
#include "app/frame_loop.h"
#include "app/saver_app.h"
#include "app/two_pass_render.h"
#include "gl/gl_api.h"
#include "gl/gl_window.h"
#include "render/glfw_program.h"
#include "render/shader_registry.h"
#include "scene/glfw_drawable_sky.h"
#include "scene/transform_stack.h"
#include "scene/vector_math.h"
#include "scene/view_state.h"

// Null until setupScene() runs; renderFrame() dereferences them without checks, so it may only run
// after setupScene().
ShaderRegistry* registry = nullptr;
ViewState* viewState = nullptr;
TransformStack* transformStack = nullptr;
GLFWDrawableSky* sky = nullptr;

uint32_t renderTarget = 0;
uint32_t renderTexture = 0;
int32_t renderTextureSize = 0;

namespace {

const char* const kBackgroundProgram = "BackgroundProgram";

// Stay -1 until setupScene() looks them up; OpenGL silently ignores glUniform calls made with
// location -1.
int32_t backgroundTextureLocation = -1;
int32_t backgroundTextureSizeLocation = -1;
int32_t screenWidthLocation = -1;
int32_t screenHeightLocation = -1;
int32_t renderModeLocation = -1;

// The 1024 × 1024 texture target of the render-to-texture mode.  Nothing is
// ever drawn into it.
void createRenderTarget()
{
    glGenFramebuffers(1, &renderTarget);
    glBindFramebuffer(GL_FRAMEBUFFER, renderTarget);
    glGenTextures(1, &renderTexture);
    glBindTexture(GL_TEXTURE_2D, renderTexture);
    // The same size is passed to the shader as backgroundTextureSize on every frame.
    renderTextureSize = 1024;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, renderTextureSize, renderTextureSize, 0, GL_RGB,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // glFramebufferTexture is OpenGL 3.2: an older driver simply has no
    // render target, which no pixel on the screen needs.
    if (glFramebufferTexture)
        glFramebufferTexture(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, renderTexture, 0);
    const GLenum drawBuffers[1] = {GL_COLOR_ATTACHMENT0};
    // This applies to renderTarget, which is still bound here; renderFrame() binds framebuffer 0
    // before it draws, so the screen is not affected.
    glDrawBuffers(1, drawBuffers);
    // Asked, and not acted on: an incomplete target changes nothing, since
    // no frame draws into it.
    glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

}  // namespace

void addProgramOrEnd(ShaderRegistry& programs, const char* name, uint16_t vertexResourceId,
                     const std::vector<uint16_t>& fragmentResourceIds)
{
    // An empty optional means the program compiled and linked.
    const std::optional<ProgramBuildFailure> failure =
        programs.addProgram(name, vertexResourceId, fragmentResourceIds);
    if (!failure)
        return;
    // A vertex-stage failure maps to VertexShaderCompile, a fragment-stage failure to
    // FragmentShaderCompile, and any other stage to ProgramLink; the build log goes along as the
    // message.
    reportFailure(failure->stage == ProgramBuildFailure::Stage::VertexShader     ? Failure::VertexShaderCompile
                  : failure->stage == ProgramBuildFailure::Stage::FragmentShader ? Failure::FragmentShaderCompile
                                                                                 : Failure::ProgramLink,
                  failure->log.c_str());
}

void endUnlessMeshLoaded(bool meshLoaded)
{
    if (!meshLoaded)
        reportFailure(Failure::MeshLoad);
}

void setupScene()
{
    registry = new ShaderRegistry();
    viewState = new ViewState(0);
    transformStack = new TransformStack(0, 0, 100);
    transformStack->pitch(1);
    transformStack->updateView(0);

    // Built before the sky is created; a failure ends the process here, so nothing after it runs
    // with a missing program.
    addProgramOrEnd(*registry, kBackgroundProgram, 137, {136});

    sky = new GLFWDrawableSky(viewState, transformStack, registry, kBackgroundProgram, 141, 140, 1.0f);
    // Checked before load(), so load() never runs on a mesh that failed to load.
    endUnlessMeshLoaded(sky->meshLoaded());
    sky->load();

    createRenderTarget();

    // addProgramOrEnd() returned, so the program was built.
    GLFWProgram* program = registry->program(kBackgroundProgram);
    backgroundTextureLocation = program->uniformLocation("backgroundTexture");
    backgroundTextureSizeLocation = program->uniformLocation("backgroundTextureSize");
    screenWidthLocation = program->uniformLocation("screenWidth");
    screenHeightLocation = program->uniformLocation("screenHeight");
    renderModeLocation = program->uniformLocation("renderMode");
}

void renderFrame()
{
    // Uses the global metrics, so setWindowMetrics() must already have stored a size with both
    // sides above 0; until then both are 0.
    renderFrame(windowWidth, windowHeight);
}

void renderFrame(int width, int height)
{
    // The aspect ratio as the window metrics compute it.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    transformStack->setProjection(perspective(50, aspect, 0.1f, 1000));
    viewState->setViewport(static_cast<float>(width), static_cast<float>(height));
    viewState->setSceneVector(Vec3(50, 80, 80));
    transformStack->setCurrent(0);
    sky->setModel(translate(0, 0, -100));

    registry->useProgram(kBackgroundProgram);
    glUniform1f(backgroundTextureSizeLocation, static_cast<float>(renderTextureSize));
    glUniform1f(screenWidthLocation, static_cast<float>(width));
    glUniform1f(screenHeightLocation, static_cast<float>(height));

    // createRenderTarget() left renderTarget bound; binding 0 sends this clear and draw to the
    // window.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUniform1f(renderModeLocation, 2.5f);
    glViewport(0, 0, width, height);
    sky->draw();
}

GLFWwindow* openSceneWindow(GlWindowKind kind, int width, int height, const char* title, float startTime,
                            bool singlePass)
{
    GlWindowRequest request;
    request.kind = kind;
    request.width = width;
    request.height = height;
    request.title = title;
    // On failure it returns before the metrics are set or the scene is built, so the scene globals
    // stay null.
    GLFWwindow* window = openGlWindow(request).window;
    if (!window)
        return nullptr;
    // Stored before the scene is built, so a later renderFrame() without arguments draws at this
    // size.
    setWindowMetrics(width, height);
    setupScene();
    chooseRenderPath(singlePass);
    startClock(startTime);
    return window;
}
