// The faces of a solid that the classification's rays can meet. A crater-
// sized solid is filed whole into boxes once per classification, and a ray
// is handed only the faces of the boxes it passes through, each once: a few
// faces, not every face of every column under the ray. A large solid is
// asked through its face grid, column by column, for each ray. Either way
// every face holding a point of the ray is among them; their order is not
// the solid's, and the ray's pass settles ties by order key. Borrows the
// faces (and the grid): valid while they stay as they are.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgFaceBoxes.h"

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
    const csgFaceGrid* grid;
    csgFaceBoxes boxes;
    mutable std::vector<const csgPolygon*> candidates;
};
