/*
 * Draws a string as one textured quad per character at the node's place in the world. The
 * constructor fetches the texture and fills a table of cell corners once; render() looks up each
 * character there and steps along the camera's right axis. Vertices are sent in world coordinates,
 * so the modelview matrix must hold the camera's view alone when render() runs.
 */
#include "render/BillboardText.h"

#include "core/ModuleManager.h"
#include "render/Camera.h"
#include "render/Texture.h"
#include "render/TextureManager.h"

#include <GL/gl.h>

namespace {
const float HALF_SIZE = 2.0f;
// A shade over one cell (1/16); the labels have always been cut this way.
const float CELL_SPAN = 0.065f;
const float BOX_EXTENT = 100.0f;

void vertex(float u, float v, const Vector3& p) {
    glTexCoord2f(u, v);
    glVertex3f(p.x, p.y, p.z);
}
} // namespace

BillboardText::BillboardText() : SceneNode("<no name>") {
    texture = g_moduleManager->getTextureManager()->getTexture("font");
    // Fixed and generous whatever the text, so culling never clips a label.
    localBox->set(Vector3(-BOX_EXTENT, -BOX_EXTENT, -BOX_EXTENT),
                  Vector3(BOX_EXTENT, BOX_EXTENT, BOX_EXTENT));
    initGlyphs();
}

void BillboardText::initGlyphs() {
    for (int i = 0; i < 256; ++i)
        glyphs[i] = Vector2(static_cast<float>(i % 16) / 16.0f, static_cast<float>(i / 16) / 16.0f);
}

void BillboardText::setColor(const float rgba[4]) {
    setColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void BillboardText::setColor(float r, float g, float b, float a) {
    color[0] = r;
    color[1] = g;
    color[2] = b;
    color[3] = a;
}

void BillboardText::render() {
    Camera* camera = g_moduleManager->getCamera();
    if (camera) {
        glPushMatrix();
        glDisable(GL_LIGHTING);
        // Terrain in front still hides the label, but the label hides nothing.
        glDepthMask(GL_FALSE);

        Matrix view = camera->getModelviewMatrix();
        // The rows of the view's rotation are the camera's axes in world space; the matrix is
        // stored by columns, so a row takes every fourth element.
        Vector3 right(view.m[0], view.m[4], view.m[8]);
        Vector3 up(view.m[1], view.m[5], view.m[9]);
        Vector3 c0 = (right + up) * HALF_SIZE;
        Vector3 c1 = (right - up) * HALF_SIZE;
        Vector3 c2 = (up - right) * HALF_SIZE;
        Vector3 c3 = (right + up) * -HALF_SIZE;

        // Steps are 2 units long, so three characters start (3 - 1) * 2 * 0.5 = 2 units left and
        // have centres at -2, 0 and 2.
        float n = static_cast<float>(text.size());
        Vector3 p = worldMatrix.getTranslation() - right * ((n - 1.0f) * HALF_SIZE * 0.5f);

        glColor4fv(color);
        if (texture)
            texture->bind();
        glBegin(GL_QUADS);
        for (unsigned char c : text) {
            const Vector2& cell = glyphs[c];
            vertex(cell.x + CELL_SPAN, 1.0f - cell.y - CELL_SPAN, p + c1);
            vertex(cell.x + CELL_SPAN, 1.0f - cell.y, p + c0);
            vertex(cell.x, 1.0f - cell.y, p + c2);
            vertex(cell.x, 1.0f - cell.y - CELL_SPAN, p + c3);
            p += right * HALF_SIZE;
        }
        glEnd();
        glEnable(GL_LIGHTING);
        // glClear obeys the depth mask, so leaving it off would stop the next frame from clearing
        // the depth buffer.
        glDepthMask(GL_TRUE);
        glPopMatrix();
    }
    SceneNode::render();
}
