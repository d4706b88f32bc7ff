/*
 * Reads a text mesh into one flat corner array per group and draws it in immediate mode under the
 * node's world matrix. The constructor calls load, which takes groups one by one from readGroup,
 * resolves their indices and asks the TextureManager for each texture. render then walks the group
 * vectors, where one index means the same group in all of them, so they must grow together.
 */
#include "render/StaticMesh.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <GL/gl.h>

#include <fstream>
#include <locale>

namespace {

const float MESH_BOX_EXTENT = 1000.0f;

struct MeshGroup {
    std::vector<Vector3> positions;
    std::vector<Vector2> texCoords;
    std::vector<int> corners; // vertex index per triangle corner
    std::string textureName;
};

// One group as the file gives it, or false when the stream fails or a corner
// names a vertex the group does not have. Vertices and corners are read one
// at a time, so a lying count costs no memory up front.
bool readGroup(std::istream& in, MeshGroup& group) {
    int vertexCount = 0;
    if (!(in >> vertexCount) || vertexCount < 0)
        return false;
    for (int i = 0; i < vertexCount; ++i) {
        Vector3 p;
        Vector2 uv;
        if (!(in >> p.x >> p.y >> p.z >> uv.x >> uv.y))
            return false;
        group.positions.push_back(p);
        group.texCoords.push_back(uv);
    }
    int triangleCount = 0;
    if (!(in >> triangleCount) || triangleCount < 0)
        return false;
    for (int i = 0; i < triangleCount; ++i)
        for (int c = 0; c < 3; ++c) {
            int index = 0;
            if (!(in >> index) || index < 0 || index >= vertexCount)
                return false;
            group.corners.push_back(index);
        }
    // The name is read up to the next white space, so it cannot contain a blank. A group that ends
    // before its name counts as unreadable.
    return static_cast<bool>(in >> group.textureName);
}

} // namespace

StaticMesh::StaticMesh(std::string name) : SceneNode(name), meshName(name) {
    debugLog("Construktor Static Mesh %s \n", meshName.c_str());
    load(name);
    // The box is a fixed cube around the node's origin and does not depend on the vertices read.
    localBox->set(Vector3(-MESH_BOX_EXTENT, -MESH_BOX_EXTENT, -MESH_BOX_EXTENT),
                  Vector3(MESH_BOX_EXTENT, MESH_BOX_EXTENT, MESH_BOX_EXTENT));
}

StaticMesh::~StaticMesh() {
    debugLog("Destruktor Static Mesh %s \n", meshName.c_str());
    groupPositions.clear();
    groupTexCoords.clear();
    groupTriangleCounts.clear();
    groupTextures.clear();
}

void StaticMesh::load(std::string name) {
    std::ifstream file("./mesh/" + name + ".msh");
    if (!file)
        return;
    // Numbers in the file use a decimal point; the classic locale keeps a global locale with a
    // decimal comma from breaking the parse.
    file.imbue(std::locale::classic());
    int declaredGroups = 0;
    if (!(file >> declaredGroups))
        return;
    TextureManager* textures = g_moduleManager ? g_moduleManager->getTextureManager() : nullptr;
    for (int g = 0; g < declaredGroups; ++g) {
        MeshGroup group;
        if (!readGroup(file, group))
            break;
        const size_t cornerCount = group.corners.size();
        std::unique_ptr<Vector3[]> positions(new Vector3[cornerCount]);
        std::unique_ptr<Vector2[]> texCoords(new Vector2[cornerCount]);
        // Shared vertices are copied out per corner, so render needs no index list: a quad of 4
        // vertices and 2 triangles becomes 6 corners.
        for (size_t c = 0; c < cornerCount; ++c) {
            positions[c] = group.positions[static_cast<size_t>(group.corners[c])];
            texCoords[c] = group.texCoords[static_cast<size_t>(group.corners[c])];
        }
        groupTriangleCounts.push_back(static_cast<int>(cornerCount / 3));
        groupPositions.push_back(std::move(positions));
        groupTexCoords.push_back(std::move(texCoords));
        groupTextures.push_back(textures ? textures->getTexture(group.textureName) : nullptr);
        // Counted from what was stored, not from declaredGroups, so render stays within the
        // vectors when the file ends early.
        numGroups = static_cast<int>(groupTriangleCounts.size());
    }
}

void StaticMesh::render() {
    glPushMatrix();
    glMultMatrixf(worldMatrix.m);
    for (int g = 0; g < numGroups; ++g) {
        if (groupTextures[g])
            groupTextures[g]->bind();
        // The texture is bound before this call because GL does not accept a texture bind between
        // glBegin and glEnd.
        glBegin(GL_TRIANGLES);
        const Vector3* positions = groupPositions[g].get();
        const Vector2* texCoords = groupTexCoords[g].get();
        for (int c = 0; c < 3 * groupTriangleCounts[g]; ++c) {
            glTexCoord2f(texCoords[c].x, texCoords[c].y);
            glVertex3f(positions[c].x, positions[c].y, positions[c].z);
        }
        glEnd();
    }
    glPopMatrix();
}
