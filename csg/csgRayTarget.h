// A solid's faces laid out for the classification's rays: each face's plane
// and the range of its corners along the axis its point-in-face test runs on,
// in face order, with where each group ends. A ray then passes over a face
// behind it, beyond the nearest hit or beside it on a few multiplications,
// and the faces it does test are the ones, in the order, a walk over every
// face would have found. A crater-sized solid is laid out whole, once, over
// ground columns of its own; a large one is asked through its face grid, for
// each ray, for the faces of the columns the ray crosses. Borrows the faces
// (and the grid): valid while they stay as they are.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgColumns.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class csgFaceGrid;
class csgObject;
class csgPolygon;

class csgRayTarget {
public:
    // With a grid, rays look only at the faces it finds along them.
    csgRayTarget(const csgObject& solid, const csgFaceGrid* grid);

    struct Face {
        double nx, ny, nz, d;
        int runAxis;           // 0, 1 or 2: x, y or z
        double runMin, runMax; // the corners' range along it
        const csgPolygon* face;
    };
    // Readies the faces a ray from start along direction can meet; valid
    // until the next call.
    void layOutFor(const Vector3d& start, const Vector3d& direction) const;
    const std::vector<Face>& getFaces() const { return faces; }
    // One past the last face of each group, group after group.
    const std::vector<size_t>& getGroupEnds() const { return groupEnds; }
    // The numbers of the faces the ray can meet, ascending, when the whole
    // layout is filed by columns; null when every face is to be looked at.
    const std::vector<std::uint32_t>* getCandidates() const {
        return columns.isLaidOut() ? &candidates : nullptr;
    }

private:
    void add(const csgPolygon* f) const;
    void fileByColumns();

    const csgFaceGrid* grid;
    unsigned numGroups;
    mutable std::vector<Face> faces;
    mutable std::vector<size_t> groupEnds;
    mutable std::vector<csgPolygon*> alongRay;
    // The whole layout's columns: face numbers column after column, column k
    // owning [first[k], first[k + 1]).
    csgColumns columns;
    double low = 0.0, high = 0.0;
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> entries;
    mutable std::vector<std::uint32_t> candidates;
};
