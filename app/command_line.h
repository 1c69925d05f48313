// The screensaver's command line: which mode to run and the preview window.
#pragma once

#include <cstdint>

// The modes the operating system starts a screensaver in.
enum SaverMode : int32_t {
    Preview = 0,    // "/p <window handle>": render inside the given window
    Run = 1,        // "/s": full-screen
    Configure = 2,  // "/c": the About window
    Default = 3     // no recognised switch: full-screen, with the instance check
};

// Which renderer draws the frames: chosen from the machine (Automatic), or
// forced with "--renderer cpu" or "--renderer gl".
enum class RendererChoice { Automatic, Cpu, Gl };

class CommandLine {
public:
    // Parses `text`, the arguments after the program name.  Every '/' is
    // looked at; only the lowercase letters p, s and c count as switches, and
    // a later switch overrides an earlier one.  Once a switch has been seen,
    // each '/' reads the window handle again, as atoi reads it, from the
    // text three characters after the '/', keeping the number's low 32 bits
    // as a signed value, as Win32 does with a handle.  Never fails: anything
    // else gives Default with handle 0.  "--renderer cpu" and "--renderer
    // gl" (or "--renderer=cpu", "--renderer=gl"; also with one dash, as the
    // X hosts spell options) anywhere in the text, at its start or after a
    // space, choose the renderer, the last one counting; any other value, or
    // none, leaves the choice Automatic.
    explicit CommandLine(const char* text);

    // Creates the named instance marker "K_OPENGL_SCREENSAVER" and keeps it
    // for the life of the process.  Returns 1 when this is the only running
    // preview or default instance and 0 when another one holds the marker.
    int checkSingleInstance() const;

    SaverMode mode;
    int32_t windowHandle;
    // "--single-pass" (or "-single-pass") anywhere in the text, at its start
    // or after a space: draw every pixel with the whole
    // plasma formula instead of the two passes (benchmarks and tests).  It
    // is a way of drawing with OpenGL, so it makes the renderer Gl whatever
    // "--renderer" says.
    bool singlePass;
    RendererChoice renderer = RendererChoice::Automatic;
    // Set when a screensaver host (XScreenSaver, xsecurelock, ...) gave the
    // window: Preview mode into it, and the host alone decides when the
    // program ends, so no key or button ends it.
    bool hostControlled = false;
    // The least time between the starts of two frames, in microseconds (the
    // host's -delay); 0 for none.
    int32_t frameDelayMicroseconds = 0;
};

// The one command line of the process, created by start-up and never freed.
extern CommandLine* commandLine;
