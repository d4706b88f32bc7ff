/*
 * Draws a cube from a constant table of six faces, scaled by the half size given at construction.
 * The constructor looks up the texture once and sets the local box to the same extent, so drawing
 * and bounds agree. render applies the node's world matrix only around its own quads.
 */
#include "game/Testnode.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <GL/gl.h>

namespace {

struct CubeCorner {
    float s, t;
    float x, y, z; // in half sizes
};

struct CubeFace {
    float nx, ny, nz;
    CubeCorner corners[4];
};

// Counter-clockwise seen from outside; each face shows the whole texture once.
const CubeFace CUBE_FACES[6] = {
    {0, 0, 1, {{0, 0, -1, -1, 1}, {1, 0, 1, -1, 1}, {1, 1, 1, 1, 1}, {0, 1, -1, 1, 1}}},
    {0, 0, -1, {{1, 0, -1, -1, -1}, {1, 1, -1, 1, -1}, {0, 1, 1, 1, -1}, {0, 0, 1, -1, -1}}},
    {0, 1, 0, {{0, 1, -1, 1, -1}, {0, 0, -1, 1, 1}, {1, 0, 1, 1, 1}, {1, 1, 1, 1, -1}}},
    {0, -1, 0, {{1, 1, -1, -1, -1}, {0, 1, 1, -1, -1}, {0, 0, 1, -1, 1}, {1, 0, -1, -1, 1}}},
    {1, 0, 0, {{1, 0, 1, -1, -1}, {1, 1, 1, 1, -1}, {0, 1, 1, 1, 1}, {0, 0, 1, -1, 1}}},
    {-1, 0, 0, {{0, 0, -1, -1, -1}, {1, 0, -1, -1, 1}, {1, 1, -1, 1, 1}, {0, 1, -1, 1, -1}}},
};

} // namespace

Testnode::Testnode(std::string nodeName, float half) : SceneNode(std::move(nodeName)), halfSize(half) {
    TextureManager* textures = g_moduleManager->getTextureManager();
    // Uses the base class's name, since nodeName has already been moved from. With a null texture,
    // whatever was bound last stays in effect while drawing.
    texture = textures ? textures->getTexture(name) : nullptr;
    localBox->set(Vector3(-half, -half, -half), Vector3(half, half, half));
}

Testnode::~Testnode() {
    debugLog("Destruktor Testnode %s\n", name.c_str());
}

void Testnode::render() {
    glPushMatrix();
    glMultMatrixf(worldMatrix.m);
    // Texturing itself is left as the caller has it.
    if (texture)
        texture->bind();
    glBegin(GL_QUADS);
    for (const CubeFace& face : CUBE_FACES) {
        glNormal3d(face.nx, face.ny, face.nz);
        for (const CubeCorner& c : face.corners) {
            glTexCoord2f(c.s, c.t);
            // With a half size of 2, a corner at (1, -1, 1) lands at (2, -2, 2).
            glVertex3f(c.x * halfSize, c.y * halfSize, c.z * halfSize);
        }
    }
    glEnd();
    glPopMatrix();
    // Comes after the pop, so the base call starts from the caller's matrix.
    SceneNode::render();
}
