// GLFW calls that fail on request: the start-up failures that a real X
// server does not produce (no primary monitor, no video mode, a video mode
// without area, no window).
//
// The test executable that links glfw_failures.cpp defines glfwGetPrimaryMonitor,
// glfwGetVideoMode, glfwCreateWindow, glfwTerminate and glfwSwapBuffers
// itself.  The program's calls reach these before Debian's shared libglfw,
// and each hands the call on to the library's own function unless the test
// asked for a failure.  Every other GLFW call goes straight to the library.
// Linux only: a failed start on Windows ends in a message box that waits
// for a click.
#pragma once

struct GlfwFailures {
    bool noPrimaryMonitor = false;  // glfwGetPrimaryMonitor gives null
    bool noVideoMode = false;       // glfwGetVideoMode gives null
    int videoModeWidth = -1;        // at 0 or more: replaces the video mode's width
    int videoModeHeight = -1;       // at 0 or more: replaces the video mode's height
    bool noWindow = false;          // glfwCreateWindow gives null
};

// The failures of the calls from now on; the default value fails nothing.
void setGlfwFailures(const GlfwFailures& failures);

// Each glfwTerminate writes the line "glfwTerminate" to standard error
// before it hands the call on, so that a death test sees where the shutdown
// came among the messages.

// The number of glfwSwapBuffers calls so far: frames presented.
int glfwSwapBuffersCalls();

// A frame loop that does not end stops the process: the call after `limit`
// frames writes "glfwSwapBuffers: more than <limit> frames" to standard
// error and ends the process with exit code 1.  0 (the default) sets no limit.
void setGlfwSwapBuffersLimit(int limit);
