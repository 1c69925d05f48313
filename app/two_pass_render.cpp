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

// A float texture with a framebuffer that draws into it.
struct FloatTarget {
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

bool twoPassReady = false;
GLFWDrawableSky* cellsSky = nullptr;
GLFWDrawableSky* axesSky = nullptr;
GLFWDrawableSky* composeSky = nullptr;
FloatTarget cells;  // one texel per cell: its colour
FloatTarget axes;   // row 0: each column's data; row 1: each row's
// The cell of texel (0, 0) of the cell target, and the screen size the
// targets were made for.
float firstCellX = 0;
float firstCellY = 0;
int madeForWidth = 0;
int madeForHeight = 0;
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
// units.  One cell of margin on each side covers any rounding.  False, with
// the first cell kept as it was, when the cells or the screen's longer side
// would be larger than a texture can be: the targets made for the previous
// size stay in use with that first cell.
bool chooseCells(int width, int height, int& columns, int& rows)
{
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float left = -(10.0f * aspect - 10.0f) / 2.0f;
    const float right = left + 10.0f * aspect;
    const float firstX = std::floor(left / 0.25f) - 1.0f;
    columns = static_cast<int>(std::ceil(right / 0.25f) - firstX) + 2;
    rows = 43;  // cells -1 to 41 of the 10 units' 40
    const int longerSide = width > height ? width : height;
    if (columns > maxTextureSize || longerSide > maxTextureSize)
        return false;
    firstCellX = firstX;
    firstCellY = -1.0f;
    return true;
}

// Sizes both targets for the window and computes each column's and each
// row's data.  False, with nothing changed, when a target would be larger
// than a texture can be.
bool makeTargetsForWindow()
{
    int columns = 0;
    int rows = 0;
    if (!chooseCells(windowWidth, windowHeight, columns, rows))
        return false;
    const int longerSide = windowWidth > windowHeight ? windowWidth : windowHeight;
    sizeTarget(cells, columns, rows);
    sizeTarget(axes, longerSide, 2);

    glViewport(0, 0, axes.width, axes.height);
    registry->useProgram(kAxesProgram);
    glUniform1f(location(kAxesProgram, "screenWidth"), static_cast<float>(windowWidth));
    glUniform1f(location(kAxesProgram, "screenHeight"), static_cast<float>(windowHeight));
    glUniform2f(location(kAxesProgram, "firstCell"), firstCellX, firstCellY);
    axesSky->draw();
    madeForWidth = windowWidth;
    madeForHeight = windowHeight;
    return true;
}

void renderFrameTwoPass()
{
    // The camera and viewport state of the frame, as renderFrame() sets it:
    // the drawables' matrices come from it.
    transformStack->setProjection(perspective(50, windowAspect, 0.1f, 1000));
    viewState->setViewport(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    viewState->setSceneVector(Vec3(50, 80, 80));
    transformStack->setCurrent(0);

    if ((windowWidth != madeForWidth || windowHeight != madeForHeight) && !makeTargetsForWindow()) {
        renderFrame();
        return;
    }

    // First pass: one texel per cell.
    glBindFramebuffer(GL_FRAMEBUFFER, cells.framebuffer);
    glViewport(0, 0, cells.width, cells.height);
    registry->useProgram(kCellsProgram);
    glUniform2f(location(kCellsProgram, "firstCell"), firstCellX, firstCellY);
    cellsSky->draw();

    // Second pass: every pixel of the window, which it covers whole.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, cells.texture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, axes.texture);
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
    madeForWidth = madeForHeight = 0;
    twoPassReady = true;
}

bool twoPassChosen()
{
    return twoPassReady;
}

void drawFrame()
{
    if (twoPassReady)
        renderFrameTwoPass();
    else
        renderFrame();
}
