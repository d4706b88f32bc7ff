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

namespace {
template <typename T> bool listed(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename T> void addOnce(std::vector<T*>& list, T* item) {
    if (!listed(list, item))
        list.push_back(item);
}

template <typename T> void removeFrom(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.erase(it);
}
} // namespace

void csgVertex::addAdjacentVertex(csgVertex* v) {
    addOnce(adjacentVertices, v);
}

bool csgVertex::hasAdjacentVertex(const csgVertex* v) const {
    return listed(adjacentVertices, v);
}

void csgVertex::removeAdjacentVertex(const csgVertex* v) {
    removeFrom(adjacentVertices, v);
}

void csgVertex::addFace(csgPolygon* face) {
    addOnce(faces, face);
}

bool csgVertex::hasFace(const csgPolygon* face) const {
    return listed(faces, face);
}

void csgVertex::removeFace(const csgPolygon* face) {
    removeFrom(faces, face);
}
