#include "support/TerrainPicture.h"

#include "core/ModuleManager.h"
#include "csg/csgObject.h"
#include "render/GLRenderer.h"
#include "support/GLTestContext.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>

namespace {
const double FIELD_OF_VIEW = 45.0;
// Nearer and farther than any test camera needs, so that the depth buffer
// resolves the few units between a piece's top and its inner faces.
const double NEAR_PLANE = 1.0;
const double FAR_PLANE = 2000.0;
const Vector3d UP(0.0, 1.0, 0.0);
} // namespace

const uint8_t TerrainPicture::CRACK_RGB[3] = {255, 0, 255};

TerrainPicture::TerrainPicture(const GLTestContext& gl) : w(int(gl.width())), h(int(gl.height())) {}

void TerrainPicture::setUpView(const TerrainCamera& camera) const {
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FIELD_OF_VIEW, double(w) / double(h), NEAR_PLANE, FAR_PLANE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.target.x, camera.target.y, camera.target.z,
              UP.x, UP.y, UP.z);
    // The game's light stands at a world point, set after the view.
    const GLfloat lightPosition[4] = {0.0f, 1000.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightPosition);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<uint8_t> TerrainPicture::readBack() const {
    glFinish();
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

std::vector<uint8_t> TerrainPicture::take(const std::vector<csgObject*>& pieces, const TerrainCamera& camera,
                                          int mode) const {
    g_moduleManager->getRenderer()->renderMode = mode;
    setUpView(camera);
    for (csgObject* piece : pieces)
        piece->render();
    return readBack();
}

std::vector<uint8_t> TerrainPicture::takeCracks(const std::vector<csgObject*>& pieces,
                                                const TerrainCamera& camera) const {
    g_moduleManager->getRenderer()->renderMode = 0;
    setUpView(camera);
    // The back sides first, unlit and untextured in the crack colour; then the
    // front sides as the game draws them, which cover every back side of a
    // closed surface. Along a silhouette the two sides meet at one depth; the
    // back sides keep the renderer's polygon offset and the front sides go
    // without, so every such tie goes to the front.
    glCullFace(GL_FRONT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glColor3ub(CRACK_RGB[0], CRACK_RGB[1], CRACK_RGB[2]);
    for (csgObject* piece : pieces)
        piece->render();
    glColor3ub(255, 255, 255);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glCullFace(GL_BACK);
    glDisable(GL_POLYGON_OFFSET_FILL);
    for (csgObject* piece : pieces)
        piece->render();
    glEnable(GL_POLYGON_OFFSET_FILL);
    return readBack();
}

size_t TerrainPicture::crackPixels(const std::vector<uint8_t>& rgb) const {
    size_t count = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        if (rgb[i] == CRACK_RGB[0] && rgb[i + 1] == CRACK_RGB[1] && rgb[i + 2] == CRACK_RGB[2])
            ++count;
    return count;
}

bool TerrainPicture::seesSphere(const TerrainCamera& camera, int x, int y, const Vector3d& centre,
                                double radius) const {
    Vector3d forward = camera.target - camera.eye;
    forward.normalize();
    Vector3d right = forward.cross(UP);
    right.normalize();
    const Vector3d up = right.cross(forward);
    const double tanHalf = std::tan(FIELD_OF_VIEW * 0.5 * std::acos(-1.0) / 180.0);
    const double sx = (2.0 * (x + 0.5) / w - 1.0) * tanHalf * double(w) / double(h);
    const double sy = (2.0 * (y + 0.5) / h - 1.0) * tanHalf;
    Vector3d ray = forward + right * sx + up * sy;
    ray.normalize();
    const Vector3d toCentre = centre - camera.eye;
    const double along = toCentre.dot(ray);
    if (along < 0.0)
        return toCentre.length() <= radius;
    return (toCentre - ray * along).length() <= radius;
}

bool TerrainPicture::save(const std::vector<uint8_t>& rgb, const std::string& path) const {
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    std::fprintf(out, "P6\n%d %d\n255\n", w, h);
    // PPM runs top to bottom; the picture bottom to top.
    for (int row = h - 1; row >= 0; --row)
        std::fwrite(&rgb[size_t(row) * w * 3], 1, size_t(w) * 3, out);
    return std::fclose(out) == 0;
}
