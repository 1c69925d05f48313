/*
 * Keeps named shader programs: addProgram builds a GLFWProgram from resource ids and stores it
 * under a name, program() looks it up and useProgram makes it current. Each program is owned
 * through a unique_ptr in a map keyed by name, and a name keeps its first program.
 */
#include "render/shader_registry.h"

#include "render/glfw_program.h"

ShaderRegistry::ShaderRegistry() = default;

ShaderRegistry::~ShaderRegistry() = default;

std::optional<ProgramBuildFailure> ShaderRegistry::addProgram(const char* name, uint16_t vertexResourceId,
                                                              uint16_t fragmentResourceId)
{
    // The single-fragment form wraps its id in a one-element vector, so both forms share one build
    // path.
    return addProgram(name, vertexResourceId, std::vector<uint16_t> {fragmentResourceId});
}

std::optional<ProgramBuildFailure> ShaderRegistry::addProgram(const char* name, uint16_t vertexResourceId,
                                                              const std::vector<uint16_t>& fragmentResourceIds)
{
    std::unique_ptr<GLFWProgram> program(new GLFWProgram(vertexResourceId, fragmentResourceIds));
    // The failure is copied out before the move below empties `program`, and the program is
    // registered whether or not it failed.
    std::optional<ProgramBuildFailure> failure;
    if (program->failure())
        failure = *program->failure();
    // emplace never replaces: a second program of the same name is freed here.
    programs_.emplace(name, std::move(program));
    return failure;
}

GLFWProgram* ShaderRegistry::program(const char* name) const
{
    auto found = programs_.find(name);
    // An unknown name gives null, so callers such as useProgram can skip it.
    return found == programs_.end() ? nullptr : found->second.get();
}

void ShaderRegistry::useProgram(const char* name)
{
    if (GLFWProgram* found = program(name))
        found->use();
}
