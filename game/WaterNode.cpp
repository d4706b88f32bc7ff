/*
 * Draws one large quad whose texture coordinates move with the timer's tick while its corners stay
 * put. The constructor fetches the textures and the two multitexture functions; render then sets
 * material and texture units, asks corners for the coordinates of this tick and passes them to
 * drawQuad. hasMultitexture decides in both render and drawQuad, so the units enabled match the
 * coordinates sent.
 */
#include "game/WaterNode.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "platform/Win32Api.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <GL/gl.h>
#include <cmath>

#ifndef GL_TEXTURE0_ARB
#define GL_TEXTURE0_ARB 0x84C0
#define GL_TEXTURE1_ARB 0x84C1
#endif

namespace {

Texture* waterTexture() {
    TextureManager* textures = g_moduleManager->getTextureManager();
    return textures ? textures->getTexture("water") : nullptr;
}

void setWaterMaterial() {
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat black[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_SPECULAR, black);
    glMaterialf(GL_FRONT, GL_SHININESS, 0.0f);
    glMaterialfv(GL_FRONT, GL_EMISSION, black);
}

void enableLayer(Texture* layer) {
    glEnable(GL_TEXTURE_2D);
    if (layer)
        layer->bind();
}

} // namespace

WaterNode::WaterNode() : SceneNode("Water"), timer(g_moduleManager->getTimer()) {
    debugLog("Construktor Water Node\n");
    layer0 = waterTexture();
    layer1 = waterTexture();
    localBox->set(Vector3(-halfSize, 0.0f, -halfSize), Vector3(halfSize, 0.0f, halfSize));
    // wglGetProcAddress needs a current OpenGL context, so the node must be built after one
    // exists. A null result for either function selects the single layer.
    activeTexture = reinterpret_cast<ActiveTextureProc>(wglGetProcAddress("glActiveTextureARB"));
    multiTexCoord2f = reinterpret_cast<MultiTexCoord2fProc>(wglGetProcAddress("glMultiTexCoord2fARB"));
}

WaterNode::~WaterNode() {
    debugLog("Destruktor Water Node\n");
}

std::array<WaterNode::Corner, 4> WaterNode::corners(int32_t ticks, float h) {
    // Both layers circle once every 2 pi x 10 s; layer 1 a quarter turn ahead
    // and half a repeat off, so the patterns slide over each other.
    float a = static_cast<float>(ticks / 10000.0);
    // At tick 0 layer 0 is offset by (0, 1) and layer 1 by (1.5, 0.5); at tick 15708, a quarter
    // circle on, by (1, 0) and (0.5, 1.5). Across 6000 units the added 100 and 150 make one repeat
    // 60 and 40 units wide.
    float sinA = std::sin(a);
    float cosA = std::cos(a);
    float s1 = cosA + 0.5f;
    float t1 = sinA + 0.5f;
    return {{
        {-h, -h, sinA, cosA + 100.0f, s1 + 150.0f, t1 + 150.0f},
        {-h, h, sinA, cosA, s1, t1 + 150.0f},
        {h, h, sinA + 100.0f, cosA, s1, t1},
        {h, -h, sinA + 100.0f, cosA + 100.0f, s1 + 150.0f, t1},
    }};
}

void WaterNode::render() {
    setWaterMaterial();
    glPushMatrix();
    glMultMatrixf(worldMatrix.m);
    int32_t ticks = timer ? static_cast<int32_t>(timer->getLastTicks()) : 0;

    if (hasMultitexture()) {
        activeTexture(GL_TEXTURE0_ARB);
        enableLayer(layer0);
        activeTexture(GL_TEXTURE1_ARB);
        enableLayer(layer1);
    } else {
        enableLayer(layer0);
    }
    // The water is still tested against the depth buffer but does not write to it, so its depth
    // cannot hide what is drawn later.
    glDepthMask(GL_FALSE);
    drawQuad(corners(ticks, halfSize));
    if (hasMultitexture()) {
        // Disabling acts on the selected unit; ending on unit 0 lets plain texture calls that
        // follow act there.
        activeTexture(GL_TEXTURE1_ARB);
        glDisable(GL_TEXTURE_2D);
        activeTexture(GL_TEXTURE0_ARB);
    }
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glPopMatrix();
}

void WaterNode::drawQuad(const std::array<Corner, 4>& quad) const {
    glBegin(GL_QUADS);
    glNormal3d(0.0, 1.0, 0.0);
    for (const Corner& c : quad) {
        if (hasMultitexture()) {
            multiTexCoord2f(GL_TEXTURE0_ARB, c.s0, c.t0);
            multiTexCoord2f(GL_TEXTURE1_ARB, c.s1, c.t1);
        } else {
            glTexCoord2f(c.s0, c.t0);
        }
        glVertex3f(c.x, 0.0f, c.z);
    }
    glEnd();
}
