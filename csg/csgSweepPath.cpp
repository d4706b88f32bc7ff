#include "csg/csgSweepPath.h"

#include "csg/csgPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
// The recorded distance is a float product of a root and the path's length.
const double NEAREST_SLACK = 1e-5;

double dot3(const double* u, const double* v) {
    return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
}

// The squared distance from p to the triangle's nearest point: a corner, a
// point of an edge, or the point over the inside. NaN when the triangle has
// no extent; the caller then keeps the face.
double squaredDistanceToTriangle(const double p[3], const double (&t)[3][3]) {
    double ab[3], ac[3], ap[3], bp[3], cp[3];
    for (int j = 0; j < 3; ++j) {
        ab[j] = t[1][j] - t[0][j];
        ac[j] = t[2][j] - t[0][j];
        ap[j] = p[j] - t[0][j];
        bp[j] = p[j] - t[1][j];
        cp[j] = p[j] - t[2][j];
    }
    auto squaredTo = [p](const double(&base)[3], const double* step, double along) {
        double sum = 0.0;
        for (int j = 0; j < 3; ++j) {
            const double gap = p[j] - (base[j] + along * step[j]);
            sum += gap * gap;
        }
        return sum;
    };
    const double d1 = dot3(ab, ap), d2 = dot3(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0)
        return dot3(ap, ap);
    const double d3 = dot3(ab, bp), d4 = dot3(ac, bp);
    if (d3 >= 0.0 && d4 <= d3)
        return dot3(bp, bp);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0)
        return squaredTo(t[0], ab, d1 / (d1 - d3));
    const double d5 = dot3(ab, cp), d6 = dot3(ac, cp);
    if (d6 >= 0.0 && d5 <= d6)
        return dot3(cp, cp);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0)
        return squaredTo(t[0], ac, d2 / (d2 - d6));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0) {
        const double bc[3] = {t[2][0] - t[1][0], t[2][1] - t[1][1], t[2][2] - t[1][2]};
        return squaredTo(t[1], bc, (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const double scale = 1.0 / (va + vb + vc);
    double sum = 0.0;
    for (int j = 0; j < 3; ++j) {
        const double gap = ap[j] - ab[j] * (vb * scale) - ac[j] * (vc * scale);
        sum += gap * gap;
    }
    return sum;
}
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
        inverse[k] = 1.0 / axes[k];
        this->from[k] = first[k];
        along[k] = static_cast<double>(last[k]) - first[k];
        alongSquared += along[k] * along[k];
    }
    reach = widest;
    halfLength = 0.5 * std::sqrt(alongSquared);
}

bool csgSweepPath::planeIsSure(const csgPolygon& face) {
    return face.getAspect() <= THINNEST_PLANE;
}

bool csgSweepPath::mayReach(const csgPolygon& face) const {
    const Vector3 corners[3] = {face.getFloatCorner(0), face.getFloatCorner(1), face.getFloatCorner(2)};
    return mayReach(corners, planeIsSure(face));
}

// Every contact the collision module finds with a face lies on the triangle
// of its float corners divided by the radii, one unit from the sphere's
// centre (one through the plane lies off it by the rounding of their cross
// product, which a face whose plane is sure keeps far inside the margins).
// The corners are taken here in double, within a float rounding of the
// module's, which the relative margin covers.
bool csgSweepPath::mayReach(const Vector3 corners[3], bool planeIsSure) const {
    if (!usable || !planeIsSure)
        return true;
    Corners corner;
    inEllipsoidSpace(corners, &corner);
    return reachesBox(corner) && reachesTriangle(corner) && reachesPlane(corner) && reachesCorners(corner);
}

void csgSweepPath::inEllipsoidSpace(const Vector3 corners[3], Corners* corner) const {
    for (int k = 0; k < 3; ++k) {
        (*corner)[k][0] = corners[k].x * inverse[0];
        (*corner)[k][1] = corners[k].y * inverse[1];
        (*corner)[k][2] = corners[k].z * inverse[2];
    }
}

// A contact the collision module reports lies within the reach of the
// sphere's centre at that moment, and the centre has moved as far as the
// distance it reports (within a few float roundings of it, far inside the
// margins' hundredth): the module records a contact with a face no nearer
// than its distance from the start less the reach.
double csgSweepPath::nearestPossible(const csgPolygon& face) const {
    if (!usable || !planeIsSure(face))
        return -std::numeric_limits<double>::infinity();
    const Vector3 corners[3] = {face.getFloatCorner(0), face.getFloatCorner(1), face.getFloatCorner(2)};
    Corners corner;
    inEllipsoidSpace(corners, &corner);
    const double apart = std::sqrt(squaredDistanceToTriangle(from, corner)) - reach;
    return std::isnan(apart) ? -std::numeric_limits<double>::infinity() : apart;
}

// The slack covers the rounding of the distance the module records.
bool csgSweepPath::mayComeAsNear(const csgPolygon& face, double distance) const {
    return !(nearestPossible(face) > distance * (1.0 + NEAREST_SLACK));
}

// The distance to the triangle's plane is linear along the path, so the
// ends decide.
bool csgSweepPath::reachesPlane(const Corners& corner) const {
    double e1[3], e2[3], toStart[3];
    for (int j = 0; j < 3; ++j) {
        e1[j] = corner[1][j] - corner[0][j];
        e2[j] = corner[2][j] - corner[0][j];
        toStart[j] = from[j] - corner[0][j];
    }
    const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                         e1[0] * e2[1] - e1[1] * e2[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0.0))
        return true;
    const double atStart = (n[0] * toStart[0] + n[1] * toStart[1] + n[2] * toStart[2]) / length;
    const double atEnd = atStart + (n[0] * along[0] + n[1] * along[1] + n[2] * along[2]) / length;
    return !(atStart > reach && atEnd > reach) && !(atStart < -reach && atEnd < -reach);
}

// Within the ball round the corners' mean that holds them, grown by the reach.
bool csgSweepPath::reachesCorners(const Corners& corner) const {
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

// The box round the corners holds the triangle: a box out of reach of the
// path's middle, by the reach and half the path, is cheaply passed over.
bool csgSweepPath::reachesBox(const Corners& corner) const {
    double apart = 0.0;
    for (int j = 0; j < 3; ++j) {
        const double lo = std::min(corner[0][j], std::min(corner[1][j], corner[2][j]));
        const double hi = std::max(corner[0][j], std::max(corner[1][j], corner[2][j]));
        const double middle = from[j] + 0.5 * along[j];
        const double gap = middle < lo ? lo - middle : (middle > hi ? middle - hi : 0.0);
        apart += gap * gap;
    }
    const double within = reach + halfLength;
    return !(apart > within * within);
}

// Every point of each half of the path lies within a quarter of the path's
// length of the half's middle: a triangle farther than that and the reach
// from both middles is out of reach.
bool csgSweepPath::reachesTriangle(const Corners& corner) const {
    const double within = reach + 0.5 * halfLength;
    for (double at : {0.25, 0.75}) {
        double middle[3];
        for (int j = 0; j < 3; ++j)
            middle[j] = from[j] + at * along[j];
        if (!(squaredDistanceToTriangle(middle, corner) > within * within))
            return true;
    }
    return false;
}
