#include "render/glfw_program.h"

#include "render/text_resource.h"

#include <vector>

namespace {

// The shader's compile log; an empty log gives an empty text.
std::string shaderInfoLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length < 0)
        length = 0;
    // One spare zero byte: the text stays terminated whatever the driver writes.
    std::vector<char> log(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    return std::string(log.data());
}

// Compiles one shader from a zero-terminated text.  Returns 0 after a
// compile error, with the log in `log` and the shader deleted.
GLuint compileShader(GLenum type, const char* source, std::string& log)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);

    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        log = shaderInfoLog(shader);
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
    : vertexSource_(new char[kTextResourceBufferSize]), fragmentSource_(new char[kTextResourceBufferSize])
{
    loadTextResource(vertexResourceId, vertexSource_.get(), kTextResourceCapacity);
    loadTextResource(fragmentResourceId, fragmentSource_.get(), kTextResourceCapacity);

    programId_ = glCreateProgram();
    // A shader that does not compile stops the build here: the fragment
    // shader is not compiled after a broken vertex shader, nothing is linked.
    std::string log;
    vertexShader_ = compileShader(GL_VERTEX_SHADER, vertexSource_.get(), log);
    if (vertexShader_ == 0) {
        failure_.reset(new ProgramBuildFailure {ProgramBuildFailure::Stage::VertexShader, log});
        return;
    }
    fragmentShader_ = compileShader(GL_FRAGMENT_SHADER, fragmentSource_.get(), log);
    if (fragmentShader_ == 0) {
        failure_.reset(new ProgramBuildFailure {ProgramBuildFailure::Stage::FragmentShader, log});
        return;
    }

    // The shaders stay attached for the program's life.
    glAttachShader(programId_, vertexShader_);
    glAttachShader(programId_, fragmentShader_);
    glLinkProgram(programId_);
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
