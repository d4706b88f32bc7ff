// Drawing a terrain solid: immediate mode, client vertex arrays, or vertex
// buffer objects, chosen each frame by the renderer's mode.
#include "csg/csgObject.h"

#include "core/ModuleManager.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "platform/ExtensionList.h"
#include "platform/Win32Api.h"
#include "render/Renderer.h"
#include "render/Texture.h"

#include <GL/gl.h>
#include <GL/glext.h>

namespace {
// The terrain may outlive its window (it is destroyed after the context at
// program end), and tests build solids without any window; a GL call is made
// only while a context is current.
bool hasCurrentContext() {
    return wglGetCurrentContext() != nullptr;
}

template <typename Proc> Proc fetch(const char* name) {
    return reinterpret_cast<Proc>(wglGetProcAddress(name));
}
} // namespace

void csgObject::initDrawing() {
    drawMatrix.setIdentity();
    bufferSupport = isExtensionSupported("GL_ARB_vertex_buffer_object");
    if (!bufferSupport)
        return;
    glGenBuffersARB = fetch<GenBuffersProc>("glGenBuffersARB");
    glBindBufferARB = fetch<BindBufferProc>("glBindBufferARB");
    glBufferDataARB = fetch<BufferDataProc>("glBufferDataARB");
    glDeleteBuffersARB = fetch<DeleteBuffersProc>("glDeleteBuffersARB");
    // An extension that is announced but whose entry points cannot be had is
    // as good as absent.
    if (!glGenBuffersARB || !glBindBufferARB || !glBufferDataARB || !glDeleteBuffersARB)
        bufferSupport = false;
}

bool csgObject::isExtensionSupported(const char* name) const {
    if (!hasCurrentContext())
        return false;
    return extensionListHas(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

void csgObject::releaseBuffers() {
    if (bufferSupport && hasCurrentContext()) {
        for (unsigned int* name : {&positionBuffer, &texCoordBuffer, &normalBuffer})
            if (*name != 0)
                glDeleteBuffersARB(1, name);
    }
    // Without a context the buffers went with it; only the names are forgotten.
    positionBuffer = texCoordBuffer = normalBuffer = 0;
    positionArray.reset();
    texCoordArray.reset();
    normalArray.reset();
    arrayCorners = 0;
}

void csgObject::buildArrays() {
    releaseBuffers();
    fillArrays();
    if (bufferSupport && hasCurrentContext())
        uploadBuffers();
}

void csgObject::fillArrays() {
    const size_t n = 3 * getNumFaces();
    arrayCorners = n;
    positionArray.reset(new double[3 * n]);
    texCoordArray.reset(new double[2 * n]);
    normalArray.reset(new double[3 * n]);
    size_t corner = 0;
    auto put = [&](const csgVertex* v, const Vector2d& uv, const Vector3d& normal) {
        double* p = &positionArray[3 * corner];
        double* t = &texCoordArray[2 * corner];
        double* nrm = &normalArray[3 * corner];
        p[0] = v->position.x;
        p[1] = v->position.y;
        p[2] = v->position.z;
        t[0] = uv.x;
        t[1] = uv.y;
        nrm[0] = normal.x;
        nrm[1] = normal.y;
        nrm[2] = normal.z;
        ++corner;
    };
    for (const auto& group : groups)
        for (const csgPolygon* face : *group) {
            put(face->getA(), face->getUvA(), face->getCornerNormal(0));
            put(face->getB(), face->getUvB(), face->getCornerNormal(1));
            put(face->getC(), face->getUvC(), face->getCornerNormal(2));
        }
}

void csgObject::uploadBuffers() {
    const size_t n = arrayCorners;
    const struct {
        unsigned int* name;
        const double* data;
        size_t bytes;
    } uploads[] = {{&positionBuffer, positionArray.get(), 24 * n},
                   {&texCoordBuffer, texCoordArray.get(), 16 * n},
                   {&normalBuffer, normalArray.get(), 24 * n}};
    for (const auto& u : uploads) {
        glGenBuffersARB(1, u.name);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, *u.name);
        glBufferDataARB(GL_ARRAY_BUFFER_ARB, static_cast<std::ptrdiff_t>(u.bytes), u.data,
                        GL_STATIC_DRAW_ARB);
    }
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void csgObject::render() {
    if (hasCurrentContext()) {
        glPushMatrix();
        glMultMatrixf(drawMatrix.m);
        const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1.0f};
        const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
        const GLfloat specular[] = {0.0f, 0.0f, 0.0f, 1.0f};
        const GLfloat shininess[] = {0.0f};
        const GLfloat emission[] = {0.0f, 0.0f, 0.0f, 1.0f};
        glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
        glMaterialfv(GL_FRONT, GL_SHININESS, shininess);
        glMaterialfv(GL_FRONT, GL_EMISSION, emission);
        Renderer* renderer = g_moduleManager ? g_moduleManager->getRenderer() : nullptr;
        const int mode = renderer ? renderer->renderMode : 0;
        if (mode == 0)
            drawImmediate();
        else if (mode == 1)
            drawArrays(false);
        else if (mode == 2 && bufferSupport)
            drawArrays(true);
        glPopMatrix();
    }
    SceneNode::render();
}

void csgObject::drawImmediate() {
    for (size_t g = 0; g < groups.size(); ++g) {
        if (textures[g])
            textures[g]->bind();
        glBegin(GL_TRIANGLES);
        for (const csgPolygon* face : *groups[g]) {
            const csgVertex* corners[3] = {face->getA(), face->getB(), face->getC()};
            const Vector2d* uvs[3] = {&face->getUvA(), &face->getUvB(), &face->getUvC()};
            for (int k = 0; k < 3; ++k) {
                const Vector3d& normal = face->getCornerNormal(k);
                glNormal3d(normal.x, normal.y, normal.z);
                glTexCoord2d(uvs[k]->x, uvs[k]->y);
                glVertex3d(corners[k]->position.x, corners[k]->position.y, corners[k]->position.z);
            }
        }
        glEnd();
    }
}

// The arrays hold the faces as they were at the last buildArrays; a solid that
// never built them has nothing to draw this way.
void csgObject::drawArrays(bool fromBuffers) {
    if (!positionArray)
        return;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    if (fromBuffers) {
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, positionBuffer);
        glVertexPointer(3, GL_DOUBLE, 0, nullptr);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, texCoordBuffer);
        glTexCoordPointer(2, GL_DOUBLE, 0, nullptr);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, normalBuffer);
        glNormalPointer(GL_DOUBLE, 0, nullptr);
    } else {
        glVertexPointer(3, GL_DOUBLE, 0, positionArray.get());
        glTexCoordPointer(2, GL_DOUBLE, 0, texCoordArray.get());
        glNormalPointer(GL_DOUBLE, 0, normalArray.get());
    }
    GLint first = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (textures[g])
            textures[g]->bind();
        const GLsizei count = static_cast<GLsizei>(3 * groups[g]->size());
        // Faces added after the last build are not in the arrays yet.
        if (static_cast<size_t>(first) + count > arrayCorners)
            break;
        glDrawArrays(GL_TRIANGLES, first, count);
        first += count;
    }
    if (fromBuffers)
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}
