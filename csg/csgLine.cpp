#include "csg/csgLine.h"

#include "csg/csgConstants.h"
#include "csg/csgPolygon.h"
#include "platform/Win32Api.h"

#include <cmath>

csgLine::csgLine(const Vector3d& dir, const Vector3d& p) : point(p), direction(dir) {
    direction.normalize();
}

// The point is the one of both planes that has one coordinate 0: the
// coordinate along which the line runs most steeply. Dividing by a component
// that is merely above CSG_EPSILON would throw the point far off and put
// cracks into the cut.
csgLine::csgLine(const csgPolygon* f1, const csgPolygon* f2) {
    const Vector3d m = f1->getNormal();
    const Vector3d n = f2->getNormal();
    const double dm = f1->getPlaneDistance();
    const double dn = f2->getPlaneDistance();
    direction = m.cross(n);
    if (direction.length() >= CSG_EPSILON) {
        const double ax = std::fabs(direction.x);
        const double ay = std::fabs(direction.y);
        const double az = std::fabs(direction.z);
        if (ax >= ay && ax >= az)
            point = Vector3d(0.0, (m.z * dn - n.z * dm) / direction.x, (dm * n.y - dn * m.y) / direction.x);
        else if (ay >= az)
            point = Vector3d((dm * n.z - dn * m.z) / direction.y, 0.0, (dn * m.x - dm * n.x) / direction.y);
        else
            point = Vector3d((dn * m.y - dm * n.y) / direction.z, (dm * n.x - dn * m.x) / direction.z, 0.0);
    }
    direction.normalize();
}

namespace {
// Rounding moves the dot of the unit vector towards p with the direction by
// a few units in the last place of 1, and the dot of the vector itself by as
// many of its length: where the latter is farther from 0 than this share of
// the length, both have its sign. (A length that is not 0 is at least 1e-162,
// the root of the least double, so no product loses more than that share.)
const double SURE_SIDE = 1e-12;
} // namespace

// The side is read from the unit vector towards p, as normalize() makes it,
// without taking the length a second time; where the vector itself leaves no
// doubt about that side, from the vector, without dividing.
double csgLine::signedDistance(const Vector3d& p) const {
    const Vector3d v = p - point;
    const double len = v.length();
    if (len == 0.0)
        return len;
    const double along = v.dot(direction);
    if (std::fabs(along) > SURE_SIDE * len)
        return along < 0.0 ? -len : len;
    const double inv = 1.0 / len;
    const Vector3d unit(v.x * inv, v.y * inv, v.z * inv);
    return unit.dot(direction) < 0.0 ? -len : len;
}

// Judged in the pair of coordinates where the two lines cross most clearly,
// for the same reason as the point above.
Vector3d csgLine::lineIntersection(const csgLine* other, bool* found) const {
    const Vector3d& P = point;
    const Vector3d& D = direction;
    const Vector3d& Q = other->point;
    const Vector3d& E = other->direction;
    const double dets[3] = {D.y * E.x - D.x * E.y, D.x * E.z - D.z * E.x, D.y * E.z - D.z * E.y};
    int pair = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(dets[k]) > std::fabs(dets[pair]))
            pair = k;
    const double det = dets[pair];
    const bool met = std::fabs(det) > CSG_EPSILON;
    double t = 0.0;
    if (met && pair == 0)
        t = ((Q.y - P.y) * E.x + (P.x - Q.x) * E.y) / det;
    else if (met && pair == 1)
        t = ((Q.x - P.x) * E.z + (P.z - Q.z) * E.x) / det;
    else if (met)
        t = ((Q.y - P.y) * E.z + (P.z - Q.z) * E.y) / det;
    if (found)
        *found = met;
    return P + D * t;
}

Vector3d csgLine::planeIntersection(const csgPolygon* face, bool* found) const {
    const Vector3d n = face->getNormal();
    const double dist = n.dot(point) + face->getPlaneDistance();
    const double dot = n.dot(direction);
    bool met = true;
    Vector3d result = point;
    if (std::fabs(dot) >= CSG_EPSILON)
        result = point + direction * (-dist / dot);
    else if (!(std::fabs(dist) < CSG_EPSILON))
        met = false;
    if (found)
        *found = met;
    return result;
}

void csgLine::perturbDirection() {
    // The nudge factor is the single-precision 1e-5 the game has always used.
    const double scale = static_cast<double>(1e-5f) / CRT_RAND_MAX;
    direction.x += crtRand() * scale;
    direction.y += crtRand() * scale;
    direction.z += crtRand() * scale;
}
