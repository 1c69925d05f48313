// The one path for the failures that the program shows.
//
// Every failure that reaches the user goes through reportFailure(): it knows,
// for each kind, the text, the caption and icon of its message box and what
// happens next.  The layers below the application shell report their
// failures upwards (a program that did not build, a model that did not load)
// and never end the process themselves.
#pragma once

enum class Failure {
    // Shown, and the program goes on.
    GlfwInit,            // "Failed to initialize GLFW" (Debug)
    GlfwError,           // GLFW's own description (Error)
    AboutRegistration,   // "Window Registration Failed!" (Error!, exclamation)
    AboutCreation,       // "Window Creation Failed!" (Error!, exclamation)
    // Shown, then GLFW is shut down and the process exits with code 0.
    NoPreviewWindow,     // "No preview window to draw into"
    NoMonitor,           // "No primary monitor to draw on"
    NoDrawingArea,       // "The drawing area has no size"
    NoWindow,            // "Failed to open window"
    MeshLoad,            // "Failed to load mesh"
    // The compile or link log, then the message; the process exits with code 0.
    VertexShaderCompile,    // "Vertex shader compilation error"
    FragmentShaderCompile,  // "Fragment shader compilation error"
    ProgramLink,            // "Shader program link error"
};

// Shows the failure's message box (no owner window) and goes on or ends the
// process as the kind says.  Where boxes are windows, the saver's
// full-screen window is minimised while a box is up, so that the box is
// seen; it comes back for the kinds that go on.  `detail` is the text of kinds that carry one:
// GLFW's description, or the compile log shown before the shader message;
// other kinds ignore it.  Returns only for the kinds that go on.
void reportFailure(Failure failure, const char* detail = nullptr);
