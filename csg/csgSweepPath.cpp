#include "csg/csgSweepPath.h"

#include "csg/csgPolygon.h"

#include <algorithm>
#include <cmath>

namespace {
// Float rounding of the corners and of the sweep's roots stays far below
// these (in ellipsoid units, and relative to the coordinates): no face outside
// the grown box, or whose plane lies beyond them, can be met.
const float SWEEP_MARGIN = 0.01f;
const float SWEEP_MARGIN_RELATIVE = 1e-4f;
// The collision module takes the plane of the float corners. How far a
// contact it finds through that plane can lie off the face's own plane grows
// with the face's longest side over its height, times the rounding of a
// corner: up to this ratio that stays inside the margins; a thinner face is
// kept whatever its plane.
const double THINNEST_PLANE = 100.0;
} // namespace

csgSweepPath::csgSweepPath(const CollisionPacket& packet) {
    const Vector3& r = packet.ellipsoidRadius;
    const Vector3 from = packet.basePoint;
    const Vector3 to = packet.basePoint + packet.velocity;
    const float first[3] = {from.x, from.y, from.z};
    const float last[3] = {to.x, to.y, to.z};
    const float axes[3] = {r.x, r.y, r.z};
    float widest = 0.0f;
    for (int k = 0; k < 3; ++k) {
        usable = usable && axes[k] > 0.0f && std::isfinite(first[k]) && std::isfinite(last[k]) &&
                 std::isfinite(axes[k]);
        const float axisReach =
            1.0f + SWEEP_MARGIN + SWEEP_MARGIN_RELATIVE * std::max(std::fabs(first[k]), std::fabs(last[k]));
        widest = std::max(widest, axisReach);
        min[k] = static_cast<double>(std::min(first[k], last[k]) - axisReach) * axes[k];
        max[k] = static_cast<double>(std::max(first[k], last[k]) + axisReach) * axes[k];
        start[k] = static_cast<double>(first[k]) * axes[k];
        end[k] = static_cast<double>(last[k]) * axes[k];
        radius[k] = axes[k];
        inverse[k] = 1.0 / axes[k];
        this->from[k] = first[k];
        along[k] = static_cast<double>(last[k]) - first[k];
        alongSquared += along[k] * along[k];
    }
    reach = widest;
}

bool csgSweepPath::mayReach(const csgPolygon& face) const {
    if (!usable || !(face.getAspect() <= THINNEST_PLANE))
        return true;
    return reachesPlane(face) && reachesCorners(face);
}

// The ellipsoid centred at p reaches the plane n.x + d = 0 (n a unit vector)
// when |n.p + d| is at most |r n|, its extent along n; the distance is linear
// along the path, so the ends decide.
bool csgSweepPath::reachesPlane(const csgPolygon& face) const {
    const Vector3d n = face.getNormal();
    const double d = face.getPlaneDistance();
    const double atStart = n.x * start[0] + n.y * start[1] + n.z * start[2] + d;
    const double atEnd = n.x * end[0] + n.y * end[1] + n.z * end[2] + d;
    const double ex = radius[0] * n.x, ey = radius[1] * n.y, ez = radius[2] * n.z;
    const double limit = reach * std::sqrt(ex * ex + ey * ey + ez * ez);
    return !(atStart > limit && atEnd > limit) && !(atStart < -limit && atEnd < -limit);
}

// Every contact the collision module finds with a face lies on the triangle
// of its float corners divided by the radii (one through the plane lies off
// it by the rounding of their cross product, which a face no thinner than
// THINNEST_PLANE keeps far inside the margins), one unit from the sphere's
// centre: within the ball round the corners' mean that holds them, grown by
// the reach. The corners are taken here in double, within a float rounding of
// the module's, which the relative margin covers.
bool csgSweepPath::reachesCorners(const csgPolygon& face) const {
    double corner[3][3];
    for (int k = 0; k < 3; ++k) {
        const Vector3& p = face.getFloatCorner(k);
        corner[k][0] = p.x * inverse[0];
        corner[k][1] = p.y * inverse[1];
        corner[k][2] = p.z * inverse[2];
    }
    double centre[3], toCentre[3], ball = 0.0;
    for (int j = 0; j < 3; ++j) {
        centre[j] = (corner[0][j] + corner[1][j] + corner[2][j]) / 3.0;
        toCentre[j] = centre[j] - from[j];
    }
    for (int k = 0; k < 3; ++k) {
        double squared = 0.0;
        for (int j = 0; j < 3; ++j)
            squared += (corner[k][j] - centre[j]) * (corner[k][j] - centre[j]);
        ball = std::max(ball, squared);
    }
    // The point of the path nearest the centre.
    double t = 0.0;
    if (alongSquared > 0.0)
        t = std::min(
            1.0, std::max(0.0, (toCentre[0] * along[0] + toCentre[1] * along[1] + toCentre[2] * along[2]) /
                                   alongSquared));
    double apart = 0.0;
    for (int j = 0; j < 3; ++j) {
        const double gap = toCentre[j] - t * along[j];
        apart += gap * gap;
    }
    const double within = reach + std::sqrt(ball);
    return apart <= within * within;
}
