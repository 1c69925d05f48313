// The OpenGL errors of a soak run, as Mesa names them on standard error
// with MESA_DEBUG=1, one line each ("Mesa: User error: GL_... in glName(...)").
#pragma once

#include <istream>
#include <map>
#include <string>

// The drawables register attributes that the plasma's vertex shader drops
// ("position_tex", "position_normal") and pass their location, -1, to OpenGL
// unchanged: every draw then has an enable and a pointer call rejected with
// GL_INVALID_VALUE, which nothing reads and which changes no pixel.  Those
// are counted apart from every other error, which a soak run must not have.
struct GlErrorCounts {
    long atUnknownLocation = 0;          // the enable and pointer calls at location -1
    long other = 0;                      // every other error
    std::map<std::string, long> kinds;   // each error line once, with its count
};

// True for Mesa's line of an attribute enable or pointer call rejected for
// its index.  Every index the program passes comes from glGetAttribLocation,
// which gives a valid location or -1, so an index out of range is -1.
bool isAttributeAtUnknownLocation(const std::string& line);

// Reads the error lines among all of `lines` (other output is skipped).
GlErrorCounts countGlErrors(std::istream& lines);
