#include "csg/csgRayTarget.h"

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

csgRayTarget::csgRayTarget(const csgObject& solid) {
    faces.reserve(solid.getNumFaces());
    for (unsigned g = 0; g < solid.getNumGroups(); ++g) {
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g))) {
            const Vector3d n = f->getNormal();
            const int axis = runAxisOf(n);
            const double ra = along(f->getA()->position, axis);
            const double rb = along(f->getB()->position, axis);
            const double rc = along(f->getC()->position, axis);
            faces.push_back({n.x, n.y, n.z, f->getPlaneDistance(), axis, std::min({ra, rb, rc}),
                             std::max({ra, rb, rc}), f});
        }
        groupEnds.push_back(faces.size());
    }
}
