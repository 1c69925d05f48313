#include "render/glfw_program.h"

#include "render/text_resource.h"

#include <vector>

namespace {

// The compile log of a shader or the link log of a program, read with the
// matching pair of queries; an empty log gives an empty text.
std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getLength, PFNGLGETSHADERINFOLOGPROC getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 0)
        length = 0;
    // One spare zero byte: the text stays terminated whatever the driver writes.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    getLog(object, length, nullptr, log.data());
    return std::string(log.data());
}

// Compiles one shader from zero-terminated texts, in order.  Returns 0 after
// a compile error, with the log in `log` and the shader deleted.
GLuint compileShader(GLenum type, const std::vector<const char*>& sources, std::string& log)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.data(), nullptr);
    glCompileShader(shader);

    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        log = infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// ---------------------------------------------------------------------------
// Public
// ---------------------------------------------------------------------------

GLFWProgram::GLFWProgram(uint16_t vertexResourceId, uint16_t fragmentResourceId)
    : GLFWProgram(vertexResourceId, std::vector<uint16_t> {fragmentResourceId})
{
}

GLFWProgram::GLFWProgram(uint16_t vertexResourceId, const std::vector<uint16_t>& fragmentResourceIds)
    : vertexSource_(new char[kTextResourceBufferSize]), fragmentSource_(new char[kTextResourceBufferSize])
{
    loadTextResource(vertexResourceId, vertexSource_.get(), kTextResourceCapacity);
    loadTextResource(fragmentResourceIds.empty() ? 0 : fragmentResourceIds[0], fragmentSource_.get(),
                     kTextResourceCapacity);
    std::vector<const char*> fragmentTexts {fragmentSource_.get()};
    for (size_t i = 1; i < fragmentResourceIds.size(); ++i) {
        std::vector<char> text(kTextResourceBufferSize);
        loadTextResource(fragmentResourceIds[i], text.data(), kTextResourceCapacity);
        // Each later text starts on a line of its own (the one before may
        // end in a comment), and only the first may say "#version".
        std::string part = std::string("\n") + text.data();
        if (part.compare(1, 8, "#version") == 0)
            part.insert(1, "//");
        fragmentParts_.push_back(std::move(part));
    }
    for (const std::string& part : fragmentParts_)
        fragmentTexts.push_back(part.c_str());

    programId_ = glCreateProgram();
    // A shader that does not compile stops the build here: the fragment
    // shader is not compiled after a broken vertex shader, nothing is linked.
    std::string log;
    vertexShader_ = compileShader(GL_VERTEX_SHADER, {vertexSource_.get()}, log);
    if (vertexShader_ == 0) {
        failure_.reset(new ProgramBuildFailure {ProgramBuildFailure::Stage::VertexShader, log});
        return;
    }
    fragmentShader_ = compileShader(GL_FRAGMENT_SHADER, fragmentTexts, log);
    if (fragmentShader_ == 0) {
        failure_.reset(new ProgramBuildFailure {ProgramBuildFailure::Stage::FragmentShader, log});
        return;
    }

    // The shaders stay attached for the program's life.
    glAttachShader(programId_, vertexShader_);
    glAttachShader(programId_, fragmentShader_);
    glLinkProgram(programId_);
    GLint linked = 0;
    glGetProgramiv(programId_, GL_LINK_STATUS, &linked);
    if (linked == 0)
        failure_.reset(new ProgramBuildFailure {ProgramBuildFailure::Stage::Link,
                                                infoLog(programId_, glGetProgramiv, glGetProgramInfoLog)});
}

void GLFWProgram::use()
{
    glUseProgram(programId_);
}

GLint GLFWProgram::uniformLocation(const char* name)
{
    return cachedLocation(name, glGetUniformLocation);
}

GLint GLFWProgram::attribLocation(const char* name)
{
    return cachedLocation(name, glGetAttribLocation);
}

// ---------------------------------------------------------------------------
// Internal
// ---------------------------------------------------------------------------

GLint GLFWProgram::cachedLocation(const char* name, PFNGLGETUNIFORMLOCATIONPROC query)
{
    auto found = locationCache_.find(name);
    if (found != locationCache_.end())
        return found->second;
    // -1 is cached too: a name the program lacks costs one query in all.
    const GLint location = query(programId_, name);
    locationCache_.emplace(name, location);
    return location;
}
