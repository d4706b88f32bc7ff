#include "csg/csgVertex.h"

#include "csg/csgPolygon.h"

#include <algorithm>

csgVertex::csgVertex() : status(UNKNOWN) {}

csgVertex::csgVertex(const Vector3d& pos, int initialStatus) : position(pos), status(initialStatus) {}

csgVertex::csgVertex(double x, double y, double z, int initialStatus)
    : position(x, y, z), status(initialStatus) {}

// One spread can cover a whole terrain piece; an explicit work list keeps the
// stack flat however many vertices it reaches.
void csgVertex::mark(int newStatus) {
    status = newStatus;
    std::vector<csgVertex*> pending(1, this);
    while (!pending.empty()) {
        csgVertex* current = pending.back();
        pending.pop_back();
        for (csgVertex* next : current->adjacentVertices) {
            if (next->status != UNKNOWN)
                continue;
            next->status = newStatus;
            pending.push_back(next);
        }
    }
}

void csgVertex::computeNormal() {
    normal = Vector3d(0.0, 0.0, 0.0);
    for (const csgPolygon* face : faces)
        normal += face->getNormal() * face->getArea();
    normal.normalize();
}

void csgVertex::addAdjacentVertex(csgVertex* v) {
    if (!hasAdjacentVertex(v))
        adjacentVertices.push_back(v);
}

bool csgVertex::hasAdjacentVertex(const csgVertex* v) const {
    return std::find(adjacentVertices.begin(), adjacentVertices.end(), v) != adjacentVertices.end();
}

void csgVertex::removeAdjacentVertex(const csgVertex* v) {
    auto it = std::find(adjacentVertices.begin(), adjacentVertices.end(), v);
    if (it != adjacentVertices.end())
        adjacentVertices.erase(it);
}

void csgVertex::addFace(csgPolygon* face) {
    if (!hasFace(face))
        faces.push_back(face);
}

bool csgVertex::hasFace(const csgPolygon* face) const {
    return std::find(faces.begin(), faces.end(), face) != faces.end();
}

void csgVertex::removeFace(const csgPolygon* face) {
    auto it = std::find(faces.begin(), faces.end(), face);
    if (it != faces.end())
        faces.erase(it);
}
