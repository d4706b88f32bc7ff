#include "csg/csgRayTarget.h"

#include "csg/csgFaceGrid.h"
#include "csg/csgObject.h"

csgRayTarget::csgRayTarget(const csgObject& solid, const csgFaceGrid* faceGrid) : grid(faceGrid) {
    if (grid)
        return;
    std::vector<const csgPolygon*> faces;
    for (unsigned g = 0; g < solid.getNumGroups(); ++g)
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            faces.push_back(f);
    boxes.file(faces);
}

const std::vector<const csgPolygon*>& csgRayTarget::along(const Vector3d& start,
                                                          const Vector3d& direction) const {
    candidates.clear();
    if (grid) {
        for (std::uint32_t k : grid->columnsAlong(start, direction))
            candidates.insert(candidates.end(), grid->column(k).begin(), grid->column(k).end());
        return candidates;
    }
    for (std::uint32_t number : boxes.along(start, direction))
        candidates.push_back(boxes.face(number));
    return candidates;
}
