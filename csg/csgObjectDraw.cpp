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

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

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
    // Without it a cut fills the buffers whole, as they are first filled.
    glBufferSubDataARB = fetch<BufferSubDataProc>("glBufferSubDataARB");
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
    bufferRoom = 0;
    buffersCurrent = false;
    arrays.clear();
    arrayGroupEnds.clear();
    arraysLaidOut = false;
    removedSinceLayout.clear();
    arrayCorners = 0;
}

void csgObject::buildArrays() {
    releaseBuffers();
    fillArrays();
    if (bufferSupport && hasCurrentContext())
        uploadBuffers();
}

void csgObject::writeRecord(size_t slot, const csgPolygon* face) {
    const csgVertex* corners[3] = {face->getA(), face->getB(), face->getC()};
    const Vector2d* uvs[3] = {&face->getUvA(), &face->getUvB(), &face->getUvC()};
    const csgDrawArrays::Record record = arrays.record(slot);
    for (int k = 0; k < 3; ++k) {
        const Vector3d& p = corners[k]->position;
        const Vector3d& normal = face->getCornerNormal(k);
        double* position = record.positions + 3 * k;
        double* uv = record.texCoords + 2 * k;
        double* n = record.normals + 3 * k;
        position[0] = p.x;
        position[1] = p.y;
        position[2] = p.z;
        uv[0] = uvs[k]->x;
        uv[1] = uvs[k]->y;
        n[0] = normal.x;
        n[1] = normal.y;
        n[2] = normal.z;
    }
    *record.key = face->getOrderKey();
    lowestWritten = std::min(lowestWritten, slot);
}

void csgObject::fillArrays() {
    const size_t faces = getNumFaces();
    arrays.layOut(faces);
    arrayGroupEnds.clear();
    size_t slot = 0;
    for (const auto& group : groups) {
        for (const csgPolygon* face : *group)
            writeRecord(slot++, face);
        arrayGroupEnds.push_back(slot);
    }
    arrayCorners = 3 * faces;
    arraysLaidOut = true;
    laidOutBefore = nextFaceNumber;
    removedSinceLayout.clear();
}

// The group's records that are still faces, as runs between the removed
// ones, each with the slot it moves to; false when the group does not begin
// with exactly those faces (it was changed behind the cut's back).
bool csgObject::keptRuns(size_t g, const std::vector<std::uint64_t>& removed, size_t* to,
                         std::vector<csgDrawArrays::Run>* runs) const {
    const size_t begin = g == 0 ? 0 : arrayGroupEnds[g - 1];
    const size_t end = arrayGroupEnds[g];
    const std::uint64_t* keys = arrays.keys();
    const std::uint64_t low = static_cast<std::uint64_t>(g) << csgPolygon::GROUP_SHIFT;
    const std::uint64_t high = static_cast<std::uint64_t>(g + 1) << csgPolygon::GROUP_SHIFT;
    size_t cursor = begin, kept = 0;
    std::uint64_t lastKept = 0;
    auto keep = [&](size_t stop) {
        if (stop > cursor) {
            runs->push_back({cursor, stop - cursor, *to + kept});
            lastKept = keys[stop - 1];
        }
        kept += stop - cursor;
    };
    for (auto r = std::lower_bound(removed.begin(), removed.end(), low); r != removed.end() && *r < high;
         ++r) {
        const auto at = std::lower_bound(keys + static_cast<std::ptrdiff_t>(cursor),
                                         keys + static_cast<std::ptrdiff_t>(end), *r);
        if (at == keys + static_cast<std::ptrdiff_t>(end) || *at != *r)
            continue;
        const size_t slot = static_cast<size_t>(at - keys);
        keep(slot);
        cursor = slot + 1;
    }
    keep(end);
    const csgFaceGroup& group = *groups[g];
    const std::uint64_t numberMask = (std::uint64_t(1) << csgPolygon::GROUP_SHIFT) - 1;
    if (group.size() < kept || (kept > 0 && group[kept - 1]->getOrderKey() != lastKept) ||
        (kept < group.size() && (group[kept]->getOrderKey() & numberMask) < laidOutBefore))
        return false;
    *to += group.size();
    return true;
}

// What fillArrays would write, from the arrays of the last layout, in place:
// a cut removes faces, adds new ones at the ends of their groups and gives
// new normals to the faces round the vertices it shaded anew.
void csgObject::updateArrays(const std::vector<csgVertex*>& reshaded) {
    if (!arraysLaidOut || arrayGroupEnds.size() != groups.size()) {
        buildArrays();
        return;
    }
    lowestWritten = SIZE_MAX;
    std::vector<std::uint64_t> removed;
    removed.swap(removedSinceLayout);
    std::sort(removed.begin(), removed.end());
    std::vector<csgDrawArrays::Run> runs;
    std::vector<size_t> groupEnds;
    size_t to = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        if (!keptRuns(g, removed, &to, &runs)) {
            buildArrays();
            return;
        }
        groupEnds.push_back(to);
    }
    const size_t faces = to;
    arrays.moveRuns(runs, faces);
    arrayGroupEnds = groupEnds;
    size_t run = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        const csgFaceGroup& group = *groups[g];
        const size_t begin = g == 0 ? 0 : groupEnds[g - 1];
        size_t kept = 0;
        for (; run < runs.size() && runs[run].to < groupEnds[g]; ++run)
            kept += runs[run].length;
        for (size_t i = kept; i < group.size(); ++i)
            writeRecord(begin + i, group[i]);
    }
    rewriteFacesRound(reshaded);
    arrayCorners = 3 * faces;
    laidOutBefore = nextFaceNumber;
    if (bufferSupport && hasCurrentContext())
        uploadBuffers(3 * std::min(unchangedFront(runs), lowestWritten));
    else
        buffersCurrent = false;
}

// The records at the front of the arrays that kept their slot: the runs that
// stayed where they were, one after another from the first slot.
size_t csgObject::unchangedFront(const std::vector<csgDrawArrays::Run>& runs) {
    size_t front = 0;
    for (const csgDrawArrays::Run& run : runs) {
        if (run.from != front || run.to != front)
            break;
        front += run.length;
    }
    return front;
}

// The faces round the vertices shaded anew, each once although it has three
// corners: in the order of their keys, so that one walk along the records
// finds them all.
void csgObject::rewriteFacesRound(const std::vector<csgVertex*>& reshaded) {
    std::vector<std::pair<std::uint64_t, const csgPolygon*>> round;
    for (const csgVertex* v : reshaded)
        for (const csgPolygon* face : v->faces)
            round.emplace_back(face->getOrderKey(), face);
    std::sort(round.begin(), round.end());
    round.erase(std::unique(round.begin(), round.end()), round.end());
    const std::uint64_t* keys = arrays.keys();
    const std::uint64_t* end = keys + arrays.size();
    const std::uint64_t* at = keys;
    for (const auto& [key, face] : round) {
        at = std::lower_bound(at, end, key);
        if (at != end && *at == key)
            writeRecord(static_cast<size_t>(at - keys), face);
    }
}

// Filling a buffer costs in proportion to what is handed over: the whole
// terrain's corners at every cut would cost more than the cut itself on a
// large piece. So a cut hands over only the corners from the first one it
// changed on; the buffers are made anew, with room to grow as the arrays
// have, only when the corners outgrow them or they do not hold the arrays.
void csgObject::uploadBuffers(size_t firstChanged) {
    const size_t n = arrayCorners;
    const bool partial = bufferFill == BufferFill::CHANGED_RECORDS && glBufferSubDataARB;
    const bool inPlace = partial && buffersCurrent && n <= bufferRoom;
    const size_t room = inPlace ? bufferRoom : (partial ? n + n / 8 : n);
    const size_t from = inPlace ? std::min(firstChanged, n) : 0;
    const struct {
        unsigned int* name;
        const double* data;
        size_t width;
    } uploads[] = {{&positionBuffer, arrays.positions(), 3},
                   {&texCoordBuffer, arrays.texCoords(), 2},
                   {&normalBuffer, arrays.normals(), 3}};
    // A name is made only the first time.
    for (const auto& u : uploads) {
        if (*u.name == 0)
            glGenBuffersARB(1, u.name);
        glBindBufferARB(GL_ARRAY_BUFFER_ARB, *u.name);
        const size_t cornerBytes = sizeof(double) * u.width;
        const auto bytes = [cornerBytes](size_t corners) {
            return static_cast<std::ptrdiff_t>(cornerBytes * corners);
        };
        if (!inPlace)
            glBufferDataARB(GL_ARRAY_BUFFER_ARB, bytes(room), room == n ? u.data : nullptr,
                            GL_STATIC_DRAW_ARB);
        if (room != n || inPlace)
            glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, bytes(from), bytes(n - from), u.data + u.width * from);
    }
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    bufferRoom = room;
    buffersCurrent = true;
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
    if (arrayCorners == 0)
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
        glVertexPointer(3, GL_DOUBLE, 0, arrays.positions());
        glTexCoordPointer(2, GL_DOUBLE, 0, arrays.texCoords());
        glNormalPointer(GL_DOUBLE, 0, arrays.normals());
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
