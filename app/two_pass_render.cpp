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

namespace {

const char* const kCellsProgram = "PlasmaCellsProgram";
const char* const kPixelDataProgram = "PlasmaPixelDataProgram";
const char* const kComposeProgram = "PlasmaComposeProgram";

// One texture with a framebuffer that draws into it.
struct FloatTarget {
    GLuint framebuffer = 0;
    GLuint texture = 0;
    int width = 0;
    int height = 0;
};

GLFWDrawableSky* cellsSky = nullptr;
GLFWDrawableSky* pixelDataSky = nullptr;
GLFWDrawableSky* composeSky = nullptr;
FloatTarget cells;
FloatTarget pixelData;
// The cell of texel (0, 0) of the cell target, and the screen size the
// pixel data was made for.
float firstCellX = 0;
float firstCellY = 0;
int dataWidth = 0;
int dataHeight = 0;
bool twoPassReady = false;

// (Re)sizes a target's RGBA32F texture; nearest filtering, since every read
// is a texelFetch.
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

GLFWDrawableSky* createSky(const char* programName, uint16_t fragmentResourceId)
{
    addProgramOrEnd(*registry, programName, 137, fragmentResourceId);
    GLFWDrawableSky* drawable = new GLFWDrawableSky(viewState, transformStack, registry, programName, 141, 140, 1.0f);
    endUnlessMeshLoaded(drawable->meshLoaded());
    drawable->load();
    drawable->setModel(translate(0, 0, -100));
    return drawable;
}

void setUniform(const char* programName, const char* name, float value)
{
    glUniform1f(registry->program(programName)->uniformLocation(name), value);
}

void setFirstCell(const char* programName)
{
    glUniform2f(registry->program(programName)->uniformLocation("firstCell"), firstCellX, firstCellY);
}

// The cells a screen of this size shows.  The picture is 10 units high and
// centred across; a pixel belongs to the cell nearest its point in quarter
// units.  One cell of margin on each side covers any rounding.
void chooseCells(int width, int height)
{
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const float left = -(10.0f * aspect - 10.0f) / 2.0f;
    const float right = left + 10.0f * aspect;
    firstCellX = std::floor(left / 0.25f) - 1.0f;
    firstCellY = -1.0f;
    const int columns = static_cast<int>(std::ceil(right / 0.25f) - firstCellX) + 2;
    const int rows = 43;  // cells -1 to 41
    sizeTarget(cells, columns, rows);
}

// Made once per screen size: each pixel's seam and vignette factors and cell.
void makePixelData()
{
    chooseCells(windowWidth, windowHeight);
    sizeTarget(pixelData, windowWidth, windowHeight);
    glViewport(0, 0, windowWidth, windowHeight);
    registry->useProgram(kPixelDataProgram);
    setUniform(kPixelDataProgram, "screenWidth", static_cast<float>(windowWidth));
    setUniform(kPixelDataProgram, "screenHeight", static_cast<float>(windowHeight));
    setFirstCell(kPixelDataProgram);
    pixelDataSky->draw();
    dataWidth = windowWidth;
    dataHeight = windowHeight;
}

}  // namespace

bool twoPassAvailable()
{
    return GlLoader::majorVersion() >= 3 && glGenFramebuffers && glFramebufferTexture2D && glUniform2f &&
           glActiveTexture;
}

void setupTwoPass()
{
    cellsSky = createSky(kCellsProgram, 142);
    pixelDataSky = createSky(kPixelDataProgram, 143);
    composeSky = createSky(kComposeProgram, 144);
    registry->useProgram(kComposeProgram);
    glUniform1i(registry->program(kComposeProgram)->uniformLocation("pixelData"), 0);
    glUniform1i(registry->program(kComposeProgram)->uniformLocation("cellColours"), 1);
    dataWidth = dataHeight = 0;
}

void renderFrameTwoPass()
{
    transformStack->setProjection(perspective(50, windowAspect, 0.1f, 1000));
    viewState->setViewport(static_cast<float>(windowWidth), static_cast<float>(windowHeight));
    transformStack->setCurrent(0);

    if (windowWidth != dataWidth || windowHeight != dataHeight)
        makePixelData();

    // First pass: one texel per cell.
    glBindFramebuffer(GL_FRAMEBUFFER, cells.framebuffer);
    glViewport(0, 0, cells.width, cells.height);
    registry->useProgram(kCellsProgram);
    setFirstCell(kCellsProgram);
    cellsSky->draw();

    // Second pass: the screen.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, windowWidth, windowHeight);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pixelData.texture);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, cells.texture);
    glActiveTexture(GL_TEXTURE0);
    composeSky->draw();
}

void chooseRenderPath(bool singlePass)
{
    twoPassReady = false;
    if (singlePass || !twoPassAvailable())
        return;
    setupTwoPass();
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
