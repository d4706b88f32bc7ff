// Scene node of a textured triangle mesh read from "./mesh/" + name + ".msh"
// (text: groups of vertices with u, v, triangles and a texture name). The node
// owns its corner arrays; textures are borrowed from the TextureManager. A file
// that cannot be read whole keeps only its complete groups.
#pragma once

#include "core/SceneNode.h"
#include "core/Vector2.h"
#include "core/Vector3.h"

#include <memory>
#include <string>
#include <vector>

class Texture;

class StaticMesh : public SceneNode {
public:
    explicit StaticMesh(std::string meshName);
    ~StaticMesh() override;

    void load(std::string name);
    void render() override;

    std::string meshName;
    int numGroups = 0; // always the number of groups kept
    std::vector<int> groupTriangleCounts;
    std::vector<std::unique_ptr<Vector3[]>> groupPositions; // three corners per triangle
    std::vector<std::unique_ptr<Vector2[]>> groupTexCoords;
    std::vector<Texture*> groupTextures; // borrowed; null when the texture cannot be loaded
};
