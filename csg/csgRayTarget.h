// The faces of a solid that the classification's rays can meet. A crater-
// sized solid is filed whole into a grid of boxes (x, y and z) once per
// classification, and a ray is handed only the faces of the boxes it passes
// through, each once: a few faces, not every face of every column under the
// ray. A large solid is asked through its face grid, column by column, for
// each ray. Either way every face holding a point of the ray is among them;
// their order is not the solid's, and the ray's pass settles ties by order
// key. Borrows the faces (and the grid): valid while they stay as they are.
#pragma once

#include "core/Vector3d.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class csgFaceGrid;
class csgObject;
class csgPolygon;

class csgRayTarget {
public:
    // With a grid the solid is asked through it; without, it is filed here.
    csgRayTarget(const csgObject& solid, const csgFaceGrid* grid);

    // The faces a ray from start along direction can meet, possibly more
    // than once when asked through a grid; valid until the next call.
    const std::vector<const csgPolygon*>& along(const Vector3d& start, const Vector3d& direction) const;

private:
    void fileFaces(const csgObject& solid);
    // The boxes [lo, hi] along one axis that the span [a, b] reaches.
    void boxesOf(int axis, double a, double b, int* lo, int* hi) const;
    void addBox(size_t k) const;

    const csgFaceGrid* grid;
    std::vector<const csgPolygon*> faces;
    double origin[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
    double boxSize = 1.0;
    int count[3] = {0, 0, 0};
    // Face numbers box after box, box k owning [first[k], first[k + 1]).
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> entries;
    mutable std::vector<std::uint32_t> faceStamp;
    mutable std::uint32_t stamp = 0;
    mutable std::vector<const csgPolygon*> candidates;
};
