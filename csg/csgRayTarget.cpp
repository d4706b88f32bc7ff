/*
 * Sends each ray through the face grid given at construction, or else through boxes filled once
 * from the faces of all the solid's groups.
 */
#include "csg/csgRayTarget.h"

#include "csg/csgFaceGrid.h"
#include "csg/csgObject.h"

csgRayTarget::csgRayTarget(const csgObject& solid, const csgFaceGrid* faceGrid) : grid(faceGrid) {
    // With a grid the boxes stay unfilled, so along must keep choosing by the same pointer.
    if (grid)
        return;
    std::vector<const csgPolygon*> faces;
    for (unsigned g = 0; g < solid.getNumGroups(); ++g)
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            faces.push_back(f);
    boxes.fileForRays(faces);
}

bool csgRayTarget::along(const Vector3d& start, const Vector3d& direction, csgRayPass& pass) const {
    return grid ? grid->along(start, direction, pass) : boxes.along(start, direction, pass);
}
