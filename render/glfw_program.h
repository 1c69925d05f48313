// One linked shader program built from two embedded shader texts, with a
// cache of its uniform and attribute locations.
//
// The program and its shaders live as long as the GL context: destroying a
// GLFWProgram frees its texts and cache but releases no GL object.
#pragma once

#include "gl/gl_api.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Why a program could not be built: which shader did not compile, and the
// driver's compile log of it, or that the two shaders did not link, and the
// program's link log (either log possibly empty).
struct ProgramBuildFailure {
    enum class Stage { VertexShader, FragmentShader, Link };
    Stage stage;
    std::string log;
};

class GLFWProgram {
public:
    // Loads the vertex and fragment texts from the TEXTFILE resources,
    // compiles both and links them.  A shader that does not compile is
    // deleted and stops the build there (no fragment shader after a broken
    // vertex shader, no link); a program that does not link keeps its
    // shaders.  Either way failure() then says why, and the caller decides
    // what to do.  Needs a current context.
    GLFWProgram(uint16_t vertexResourceId, uint16_t fragmentResourceId);

    // The same with a fragment shader made of several texts, joined in this
    // order as the shader's source: each later text starts on a new line,
    // and a "#version" line at its start becomes a comment.  So a pass can
    // put a prelude before a whole shader of another program, to reuse that
    // shader's functions, and its own main() after it.
    GLFWProgram(uint16_t vertexResourceId, const std::vector<uint16_t>& fragmentResourceIds);

    GLFWProgram(const GLFWProgram&) = delete;
    GLFWProgram& operator=(const GLFWProgram&) = delete;

    // Makes the program current.
    void use();

    // The location of the active uniform / vertex attribute `name`, or -1
    // when the program has none of that name.  OpenGL is asked once per
    // name; uniforms and attributes share the cache, keyed by the name
    // alone, so the first answer for a name is the one returned ever after.
    GLint uniformLocation(const char* name);
    GLint attribLocation(const char* name);

    // The OpenGL name of the program object.
    GLuint programId() const { return programId_; }

    // Why the program could not be built, or null when it was.
    const ProgramBuildFailure* failure() const { return failure_.get(); }

private:
    GLint cachedLocation(const char* name, PFNGLGETUNIFORMLOCATIONPROC query);

    std::unique_ptr<char[]> vertexSource_;
    std::unique_ptr<char[]> fragmentSource_;
    std::vector<std::string> fragmentParts_;  // the texts after the first, as compiled
    GLuint vertexShader_ = 0;
    GLuint fragmentShader_ = 0;
    GLuint programId_ = 0;
    std::map<std::string, GLint, std::less<>> locationCache_;
    std::unique_ptr<ProgramBuildFailure> failure_;
};
