#include "app/two_pass_render.h"

#include "app/saver_app.h"
#include "app/scene_setup.h"
#include "gl/gl_api.h"
#include "gl/gl_loader.h"
#include "render/glfw_program.h"
#include "render/shader_registry.h"
#include "scene/glfw_drawable_sky.h"
#include "scene/transform_stack.h"
#include "scene/vector_math.h"
#include "scene/view_state.h"

#include <cmath>
#include <vector>

namespace {

const char* const kCellsProgram = "PlasmaCellsProgram";
const char* const kAxesProgram = "PlasmaAxesProgram";
const char* const kComposeProgram = "PlasmaComposeProgram";

bool twoPassReady = false;
GLFWDrawableSky* cellsSky = nullptr;
GLFWDrawableSky* axesSky = nullptr;
GLFWDrawableSky* composeSky = nullptr;
// The targets of drawFrame() without a window of its own: still pictures,
// the benchmark and the tests draw into one window.
TwoPassTargets defaultTargets;
GLint maxTextureSize = 0;

// (Re)sizes a target's RGBA32F texture: floats, so that the second pass
// reads the values the first computed.  Nearest filtering: every read is a
// texelFetch.
void sizeTarget(FloatTarget& target, int width, int height)
{
    if (!target.framebuffer) {
        glGenFramebuffers(1, &target.framebuffer);
        glGenTextures(1, &target.texture);
    }
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    target.width = width;
    target.height = height;
}

void releaseTarget(FloatTarget& target)
{
    if (!target.framebuffer)
        return;
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.texture);
    target = FloatTarget();
}

// A full-screen rectangle drawn by the plasma's vertex shader and a fragment
// shader of the given texts.
GLFWDrawableSky* createPass(const char* programName, const std::vector<uint16_t>& fragmentResourceIds)
{
    addProgramOrEnd(*registry, programName, 137, fragmentResourceIds);
    GLFWDrawableSky* pass = new GLFWDrawableSky(viewState, transformStack, registry, programName, 141, 140, 1.0f);
    endUnlessMeshLoaded(pass->meshLoaded());
    pass->load();
    pass->setModel(translate(0, 0, -100));
    return pass;
}

GLint location(const char* programName, const char* name)
{
    return registry->program(programName)->uniformLocation(name);
}

// The cells a screen of this size shows.  The picture is 10 units high and
// centred across; a pixel belongs to the cell nearest its point, in quarter
// units.  One cell of margin on each side covers any rounding.
void chooseCells(int width, int height, float& firstCellX, float& firstCellY, int& columns, int& rows)
{
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float left = -(10.0f * aspect - 10.0f) / 2.0f;
    const float right = left + 10.0f * aspect;
    firstCellX = std::floor(left / 0.25f) - 1.0f;
    firstCellY = -1.0f;
    columns = static_cast<int>(std::ceil(right / 0.25f) - firstCellX) + 2;
    rows = 43;  // cells -1 to 41 of the 10 units' 40
}

// Sizes both targets for a window of width × height and computes each
// column's and each row's data.  False, with nothing changed, when a target
// would be larger than a texture can be: the targets made for the previous
// size, and their first cell, stay as they were.
bool makeTargetsForWindow(TwoPassTargets& targets, int width, int height)
{
    float firstCellX = 0;
    float firstCellY = 0;
    int columns = 0;
    int rows = 0;
    chooseCells(width, height, firstCellX, firstCellY, columns, rows);
    const int longerSide = width > height ? width : height;
    if (columns > maxTextureSize || longerSide > maxTextureSize)
        return false;
    targets.firstCellX = firstCellX;
    targets.firstCellY = firstCellY;
    sizeTarget(targets.cells, columns, rows);
    sizeTarget(targets.axes, longerSide, 2);

    glViewport(0, 0, targets.axes.width, targets.axes.height);
    registry->useProgram(kAxesProgram);
    glUniform1f(location(kAxesProgram, "screenWidth"), static_cast<float>(width));
    glUniform1f(location(kAxesProgram, "screenHeight"), static_cast<float>(height));
    glUniform2f(location(kAxesProgram, "firstCell"), targets.firstCellX, targets.firstCellY);
    axesSky->draw();
    targets.madeForWidth = width;
    targets.madeForHeight = height;
    return true;
}

void renderFrameTwoPass(TwoPassTargets& targets, int width, int height)
{
    // The camera and viewport state of the frame, as renderFrame() sets it:
    // the drawables' matrices come from it.
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    transformStack->setProjection(perspective(50, aspect, 0.1f, 1000));
    viewState->setViewport(static_cast<float>(width), static_cast<float>(height));
    viewState->setSceneVector(Vec3(50, 80, 80));
    transformStack->setCurrent(0);

    if ((width != targets.madeForWidth || height != targets.madeForHeight) &&
        !makeTargetsForWindow(targets, width, height)) {
        renderFrame(width, height);
        return;
    }

    // First pass: one texel per cell.
    glBindFramebuffer(GL_FRAMEBUFFER, targets.cells.framebuffer);
    glViewport(0, 0, targets.cells.width, targets.cells.height);
    registry->useProgram(kCellsProgram);
    glUniform2f(location(kCellsProgram, "firstCell"), targets.firstCellX, targets.firstCellY);
    cellsSky->draw();

    // Second pass: every pixel of the window, which it covers whole.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targets.cells.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets.axes.texture);
    composeSky->draw();
}

}  // namespace

bool twoPassAvailable()
{
    return GlLoader::majorVersion() >= 3 && glGenFramebuffers && glFramebufferTexture2D && glUniform2f &&
           glUniform1i && glActiveTexture;
}

void chooseRenderPath(bool singlePass)
{
    twoPassReady = false;
    if (singlePass || !twoPassAvailable())
        return;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // The cells and the axes passes compile the single pass's own text, with
    // a prelude that renames its main() and their own main() after it.
    cellsSky = createPass(kCellsProgram, {145, 136, 142});
    axesSky = createPass(kAxesProgram, {145, 136, 143});
    composeSky = createPass(kComposeProgram, {144});
    registry->useProgram(kComposeProgram);
    glUniform1i(location(kComposeProgram, "axes"), 0);
    glUniform1i(location(kComposeProgram, "cellColours"), 1);
    defaultTargets.madeForWidth = defaultTargets.madeForHeight = 0;
    twoPassReady = true;
}

bool twoPassChosen()
{
    return twoPassReady;
}

void drawFrame()
{
    drawFrame(defaultTargets, windowWidth, windowHeight);
}

void drawFrame(TwoPassTargets& targets, int width, int height)
{
    if (twoPassReady)
        renderFrameTwoPass(targets, width, height);
    else
        renderFrame(width, height);
}

bool targetsMade(const TwoPassTargets& targets)
{
    return targets.cells.framebuffer != 0 || targets.axes.framebuffer != 0;
}

void releaseTargets(TwoPassTargets& targets)
{
    releaseTarget(targets.cells);
    releaseTarget(targets.axes);
    targets = TwoPassTargets();
}
