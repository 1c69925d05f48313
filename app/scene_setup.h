// The scene of the program: one full-screen rectangle painted by the plasma
// program, and the render pass that draws it.
#pragma once

#include "gl/gl_window.h"

#include <cstdint>
#include <vector>

struct GLFWwindow;
class ShaderRegistry;
class ViewState;
class TransformStack;
class GLFWDrawableSky;

// The scene objects, created once by setupScene() and never freed.
extern ShaderRegistry* registry;
extern ViewState* viewState;
extern TransformStack* transformStack;
extern GLFWDrawableSky* sky;

// The off-screen render target that no frame draws into.
extern uint32_t renderTarget;
extern uint32_t renderTexture;
extern int32_t renderTextureSize;

// Builds the scene: registry with "BackgroundProgram", view state, camera,
// the sky drawable with its buffers, the render target and the cached
// uniform locations.  Needs the current context and loaded entry points.  A
// shader that does not compile or a model that does not load ends the
// process (exit code 0) after saying why.
void setupScene();

// Builds a program into `programs` as setupScene() does: a shader that does
// not compile shows its log and message and ends the process (exit code 0).
void addProgramOrEnd(ShaderRegistry& programs, const char* name, uint16_t vertexResourceId,
                     const std::vector<uint16_t>& fragmentResourceIds);

// Ends the process with "Failed to load mesh" (exit code 0) unless the
// model was loaded, as setupScene() does for the sky's model.
void endUnlessMeshLoaded(bool meshLoaded);

// For programs that draw frames of their own (still pictures, the
// benchmark): opens a window of `kind` (Hidden or Plain) and width × height,
// sets the window metrics, builds the scene and starts the clock at
// `startTime`; frames are then drawn by drawFrame(), through the two passes
// unless `singlePass`.  GLFW must be initialised.  Returns null, with nothing built,
// when no window could be had; the reason has gone to GLFW's error callback.
GLFWwindow* openSceneWindow(GlWindowKind kind, int width, int height, const char* title, float startTime,
                            bool singlePass = false);

// Draws one frame into the window with the current window metrics and the
// view state's time.  The caller presents it.
void renderFrame();

// The same for a window of width × height (both above 0) whose context is
// current: what renderFrame() draws when the window metrics are that size.
void renderFrame(int width, int height);
