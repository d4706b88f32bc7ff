#include "csg/csgRayTarget.h"

#include "csg/csgFaceGrid.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <cmath>

namespace {
double along(const Vector3d& p, int axis) {
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

// The run axis of the face's point-in-face test: the face is seen along the
// axis its normal follows most closely, and its edges run along the first of
// the other two (x unless the face is seen along x).
int runAxisOf(const Vector3d& n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay && ax >= az)
        return 1;
    return 0;
}
} // namespace

csgRayTarget::csgRayTarget(const csgObject& solid, const csgFaceGrid* faceGrid)
    : grid(faceGrid), numGroups(solid.getNumGroups()) {
    if (grid)
        return;
    faces.reserve(solid.getNumFaces());
    for (unsigned g = 0; g < numGroups; ++g) {
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            add(f);
        groupEnds.push_back(faces.size());
    }
}

void csgRayTarget::add(const csgPolygon* f) const {
    const Vector3d n = f->getNormal();
    const int axis = runAxisOf(n);
    const double ra = along(f->getA()->position, axis);
    const double rb = along(f->getB()->position, axis);
    const double rc = along(f->getC()->position, axis);
    faces.push_back(
        {n.x, n.y, n.z, f->getPlaneDistance(), axis, std::min({ra, rb, rc}), std::max({ra, rb, rc}), f});
}

void csgRayTarget::layOutFor(const Vector3d& start, const Vector3d& direction) const {
    if (!grid)
        return;
    grid->facesAlong(start, direction, &alongRay);
    faces.clear();
    groupEnds.assign(numGroups, 0);
    unsigned group = 0;
    for (const csgPolygon* f : alongRay) {
        while (group < numGroups && f->getGroupNumber() > group)
            groupEnds[group++] = faces.size();
        add(f);
    }
    while (group < numGroups)
        groupEnds[group++] = faces.size();
}
