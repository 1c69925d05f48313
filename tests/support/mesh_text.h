// Mesh arrays from OBJ and MTL texts, for tests that need a model of their
// own: the loader's reading of the texts, converted as the scene converts a
// model of the embedded resources.
#pragma once

#include "objl/obj_loader.h"
#include "scene/glfw_mesh_arrays.h"

#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

// The arrays of the model, or null when the loader rejects it (also for a
// number it cannot convert).  The loader's progress stays out of the test log.
inline std::unique_ptr<GLFWMeshArrays> meshArraysFromText(const std::string& obj, const std::string& mtl,
                                                          float scale)
{
    std::ostringstream discard;
    std::streambuf* saved = std::cout.rdbuf(discard.rdbuf());
    objl::ObjLoader loader;
    bool loaded = false;
    try {
        loaded = loader.loadModelText(obj, mtl);
    } catch (const std::invalid_argument&) {
    } catch (const std::out_of_range&) {
    }
    std::cout.rdbuf(saved);
    return loaded ? std::make_unique<GLFWMeshArrays>(loader.meshes, scale) : nullptr;
}
