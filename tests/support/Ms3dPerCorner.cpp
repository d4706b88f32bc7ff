/*
 * Sends a model's triangles to GL mesh by mesh, working out each corner afresh from its vertex and
 * joint. No result is kept, so a vertex shared by several triangles is transformed once for each.
 */
#include "support/Ms3dPerCorner.h"

#include "core/Matrix.h"
#include "core/Vector3.h"
#include "render/MS3DModel.h"

#include <GL/gl.h>

namespace {

void drawCorner(const MS3DModel& model, const MS3DTriangle& t, int c) {
    const MS3DVertex& v = model.vertices[size_t(t.vertexIndices[c])];
    const float* n = t.vertexNormals[c];
    if (v.boneId == -1) {
        // Unbound corners send 1 - t, so 0.25 becomes 0.75; bound corners below send t as stored.
        glTexCoord2f(t.s[c], 1.0f - t.t[c]);
        glNormal3fv(n);
        glVertex3fv(v.location);
        return;
    }
    const Matrix& f = model.joints[size_t(v.boneId)].final;
    Matrix turn = f;
    // A normal is a direction, so the joint's translation must not shift it.
    turn.setTranslation(0.0f, 0.0f, 0.0f);
    Vector3 normal = turn * Vector3(n[0], n[1], n[2]);
    normal.normalize();
    const Vector3 position = f * Vector3(v.location[0], v.location[1], v.location[2]);
    glTexCoord2f(t.s[c], t.t[c]);
    glNormal3f(normal.x, normal.y, normal.z);
    glVertex3f(position.x, position.y, position.z);
}

} // namespace

void drawModelCornerByCorner(const MS3DModel& model) {
    for (const MS3DMesh& mesh : model.meshes) {
        glBegin(GL_TRIANGLES);
        for (int index : mesh.triangleIndices)
            for (int c = 0; c < 3; ++c)
                drawCorner(model, model.triangles[size_t(index)], c);
        glEnd();
    }
}
