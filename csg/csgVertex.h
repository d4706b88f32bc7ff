// A corner of a terrain solid, shared by every face that meets at it. The solid
// (csgObject) owns its vertices; the face list and adjacency list only borrow.
// Faces keep the face list up to date themselves; the difference fills the
// adjacency list while it classifies and empties it when it is done.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgConstants.h"
#include "csg/csgSmallList.h"

#include <cstdint>

class csgPolygon;

class csgVertex {
public:
    csgVertex();
    explicit csgVertex(const Vector3d& position, int status = UNKNOWN);
    csgVertex(double x, double y, double z, int status = UNKNOWN);
    csgVertex(const csgVertex&) = delete;
    csgVertex& operator=(const csgVertex&) = delete;

    // Sets the status and spreads it over every vertex reachable through a
    // chain of adjacent UNKNOWN vertices.
    void mark(int newStatus);
    // Area-weighted mean of the face normals; zero for a vertex without faces.
    // Also gives each of its faces the normal that face is drawn with here:
    // the same mean over the faces on its side of the sharp creases through
    // this vertex (csgPolygon::getCornerNormal).
    void computeNormal();

    void addAdjacentVertex(csgVertex* v);
    bool hasAdjacentVertex(const csgVertex* v) const;
    void removeAdjacentVertex(const csgVertex* v);
    // After a difference: UNKNOWN again, no neighbours, and no room held in
    // its lists beyond its faces, so that a vertex a hundred craters cut
    // round holds no more than one loaded with the same faces.
    void resetAfterDifference();

    void addFace(csgPolygon* face);
    bool hasFace(const csgPolygon* face) const;
    void removeFace(const csgPolygon* face);

    Vector3d position;
    Vector3d normal;
    int status;
    // Listed in its solid's record of the cut under way: a corner of a face
    // the cut made or destroyed.
    bool cutCorner = false;
    // Most vertices have six neighbours and six faces or so; a few more fit
    // inside before a list takes room on the heap.
    csgSmallList<csgVertex*, 6> adjacentVertices;
    csgSmallList<csgPolygon*, 8> faces;
    // Set by the solid's vertex lookup grid: grows along the vertex list.
    std::uint64_t gridNumber = 0;
    // The next vertex in the same cell of that grid.
    csgVertex* gridNext = nullptr;

private:
    void computeCornerNormals();
};
