// The faces of a solid that the classification's rays can meet. A crater-
// sized solid is filed whole into boxes once per classification, and a ray
// is handed only the faces of the boxes it passes through, each once. A
// large solid is asked through its face grid, cell by cell. Either way every
// face holding a point of the ray is handed over, nearest stretch first,
// until the ray's pass is settled; their order is not the solid's, and the
// pass settles ties by order key. Borrows the faces (and the grid): valid
// while they stay as they are.
#pragma once

#include "core/Vector3d.h"
#include "csg/csgFaceBoxes.h"

class csgFaceGrid;
class csgObject;
class csgPolygon;
class csgRayPass;

class csgRayTarget {
public:
    // With a grid the solid is asked through it; without, it is filed here.
    csgRayTarget(const csgObject& solid, const csgFaceGrid* grid);

    // Hands the pass the faces a ray from start along direction can meet,
    // nearest first box by box or cell by cell, possibly more than once when
    // asked through a grid, until the pass is settled. False if the pass
    // ended it.
    bool along(const Vector3d& start, const Vector3d& direction, csgRayPass& pass) const;

private:
    const csgFaceGrid* grid;
    csgFaceBoxes boxes;
};
