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
    csgSmallList<csgVertex*, 32> pending(1, this);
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
    computeCornerNormals();
}

namespace {
// Two faces meeting at an edge more sharply than this are a crease, and
// their normals are not averaged: a crater's wall and the ground it is cut
// into meet at 60 to 100 degrees, the shore's walls and the top at 90, while
// the hills' neighbouring faces and a crater bowl's stay well below.
const double CREASE_COS = 0.70710678118654752; // 45 degrees

bool shareEdgeAt(const csgVertex* v, const csgPolygon* f, const csgPolygon* g) {
    for (const csgVertex* p : {f->getA(), f->getB(), f->getC()})
        if (p != v && (p == g->getA() || p == g->getB() || p == g->getC()))
            return true;
    return false;
}

// The fans of a vertex are small: the lists of one shading fit on the stack.
const unsigned FAN = 16;
typedef csgSmallList<size_t, FAN> Sides;

size_t rootOf(Sides& parent, size_t i) {
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}
} // namespace

// Averaged over a crease, the corner of a long piece of ground on a crater's
// rim would carry the wall's tilt, and its shading would run dark all the way
// to the piece's far corners; and the area weights across a crease would let
// a cut far along one side turn the normal on the other. So the faces round
// the vertex fall into sides: neighbours across an edge join unless they meet
// at a crease. A fan without a crease is one side, and its faces are drawn
// with the vertex's own normal. A sliver's normal is noise: it neither joins
// nor parts its neighbours, which join across it as if it were not there,
// and it is drawn with the vertex's normal.
void csgVertex::computeCornerNormals() {
    const size_t count = faces.size();
    Sides side(count, 0);
    csgSmallList<char, FAN> sliver(count, 0);
    Sides slivers;
    for (size_t i = 0; i < count; ++i) {
        side[i] = i;
        sliver[i] = faces[i]->isSliver();
        if (sliver[i])
            slivers.push_back(i);
    }
    // Which pairs join decides the sides, whatever the order they are joined in.
    auto join = [&](size_t i, size_t j) {
        if (!sliver[i] && !sliver[j] && faces[i]->getNormal().dot(faces[j]->getNormal()) >= CREASE_COS)
            side[rootOf(side, i)] = rootOf(side, j);
    };
    // Neighbours across an edge at this vertex.
    for (size_t i = 0; i < count; ++i)
        for (size_t j = i + 1; j < count; ++j)
            if (shareEdgeAt(this, faces[i], faces[j]))
                join(i, j);
    // Neighbours across a sliver lying between them: the faces that share an
    // edge here with it, pair by pair. Asked of each pair of the fan in turn,
    // a fan round a crater's rim with its slivers would cost the cube of its
    // faces.
    for (size_t s : slivers) {
        Sides round;
        for (size_t i = 0; i < count; ++i)
            if (!sliver[i] && shareEdgeAt(this, faces[s], faces[i]))
                round.push_back(i);
        for (size_t a = 0; a < round.size(); ++a)
            for (size_t b = a + 1; b < round.size(); ++b)
                join(round[a], round[b]);
    }
    csgSmallList<Vector3d, FAN> sum(count, Vector3d(0.0, 0.0, 0.0));
    csgSmallList<char, FAN> seen(count, 0);
    size_t sides = 0;
    for (size_t i = 0; i < count; ++i) {
        if (sliver[i])
            continue;
        const size_t root = rootOf(side, i);
        sides += seen[root] ? 0 : 1;
        seen[root] = 1;
        sum[root] += faces[i]->getNormal() * faces[i]->getArea();
    }
    const bool creased = sides > 1;
    for (size_t i = 0; i < count; ++i) {
        Vector3d n = normal;
        if (creased && !sliver[i]) {
            n = sum[rootOf(side, i)];
            n.normalize();
        }
        faces[i]->setCornerNormal(this, n);
    }
}

namespace {
template <typename List, typename T> bool listed(const List& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

template <typename List, typename T> void addOnce(List& list, T* item) {
    if (!listed(list, item))
        list.push_back(item);
}

template <typename List, typename T> void removeFrom(List& list, const T* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end())
        list.eraseAt(static_cast<size_t>(it - list.begin()));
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

// The neighbours are filled again by the next classification that reaches
// the vertex, so their room is given back rather than kept for it. A face
// list keeps the room its busiest moment in a cut gave it (a broken face's
// pieces join before it leaves) unless trimmed; trimmed only when it holds
// twice its faces, it is not moved on every cut that passes by.
void csgVertex::resetAfterDifference() {
    status = UNKNOWN;
    adjacentVertices.clear();
    adjacentVertices.shrinkToFit();
    if (faces.capacity() >= 2 * faces.size())
        faces.shrinkToFit();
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
