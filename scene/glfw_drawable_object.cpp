/*
 * Builds a drawable's mesh and vertex buffer at construction and drives each frame's draw: make
 * the registry's program current, run prepare(), send the three matrices, run setUniforms(), bind
 * the buffers and issue one indexed triangle draw. The program is looked up by name at each use.
 * If that name is not registered, whatever program was current stays current, and every uniform
 * goes to location -1, which OpenGL ignores.
 */
#include "scene/glfw_drawable_object.h"

#include "render/glfw_program.h"
#include "render/shader_registry.h"
#include "scene/glfw_mesh_data.h"
#include "scene/glfw_vertex_buffer.h"
#include "scene/transform_stack.h"

GLFWDrawableObject::GLFWDrawableObject(ViewState* viewState, TransformStack* transformStack,
                                       ShaderRegistry* registry, const char* programName, int objResourceId,
                                       int mtlResourceId, float scale)
    : viewState_(viewState),
      registry_(registry),
      meshData_(new GLFWMeshData(objResourceId, mtlResourceId, scale)),
      vertexBuffer_(new GLFWVertexBuffer(registry)),
      transformStack_(transformStack),
      programName_(programName),
      model_(translate(0, 0, 0))
{
    // The arrays go to the vertex buffer here, but they reach OpenGL only in load().
    vertexBuffer_->setVertexData(meshData_->vertexBytes(), meshData_->vertexData(), meshData_->floatsPerVertex());
    vertexBuffer_->setIndexData(meshData_->indexBytes(), meshData_->indexData(), meshData_->indexCount());
}

GLFWDrawableObject::~GLFWDrawableObject() = default;

bool GLFWDrawableObject::meshLoaded() const
{
    return meshData_->loaded();
}

void GLFWDrawableObject::load()
{
    bindAttributes();
    vertexBuffer_->upload();
}

void GLFWDrawableObject::setModel(const Mat4& m)
{
    model_ = m;
}

void GLFWDrawableObject::draw()
{
    registry_->useProgram(programName_);
    prepare();
    setMatrixUniforms();
    setUniforms();
    vertexBuffer_->activate();
    // The indices are 32-bit unsigned and are read from the bound element buffer starting at
    // offset 0.
    glDrawElements(GL_TRIANGLES, vertexBuffer_->indexCount(), GL_UNSIGNED_INT, nullptr);
}

void GLFWDrawableObject::setMatrixUniforms()
{
    const Mat4 view = transformStack_->view();
    const Mat4 projection = transformStack_->projection();
    // P·V is computed once and serves both the world_projection uniform and P·V·model.
    const Mat4 projectionView = projection * view;
    const Mat4 projectionViewModel = projectionView * model_;

    // With transpose set to GL_FALSE, OpenGL reads the 16 floats in column-major order.
    glUniformMatrix4fv(uniformLocation("model_world"), 1, GL_FALSE, valuePtr(model_));
    glUniformMatrix4fv(uniformLocation("world_projection"), 1, GL_FALSE, valuePtr(projectionView));
    glUniformMatrix4fv(uniformLocation("model_projection"), 1, GL_FALSE, valuePtr(projectionViewModel));
}

GLint GLFWDrawableObject::uniformLocation(const char* name) const
{
    // Nothing is cached here, so each call costs a registry lookup by name plus the program's own
    // cache lookup.
    GLFWProgram* program = registry_->program(programName_);
    return program ? program->uniformLocation(name) : -1;
}
