#include "csg/csgLine.h"

#include "csg/csgConstants.h"
#include "csg/csgPolygon.h"
#include "platform/Win32Api.h"

#include <cmath>

csgLine::csgLine(const Vector3d& dir, const Vector3d& p) : point(p), direction(dir) {
    direction.normalize();
}

// The point is the one of both planes that has one coordinate 0, picked by the
// first usable component of the raw direction.
csgLine::csgLine(const csgPolygon* f1, const csgPolygon* f2) {
    const Vector3d m = f1->getNormal();
    const Vector3d n = f2->getNormal();
    const double dm = f1->getPlaneDistance();
    const double dn = f2->getPlaneDistance();
    direction = m.cross(n);
    if (direction.length() >= CSG_EPSILON) {
        if (std::fabs(direction.x) > CSG_EPSILON)
            point = Vector3d(0.0, (m.z * dn - n.z * dm) / direction.x, (dm * n.y - dn * m.y) / direction.x);
        else if (std::fabs(direction.y) > CSG_EPSILON)
            point = Vector3d((dm * n.z - dn * m.z) / direction.y, 0.0, (dn * m.x - dm * n.x) / direction.y);
        else
            point = Vector3d((dn * m.y - dm * n.y) / direction.z, (dm * n.x - dn * m.x) / direction.z, 0.0);
    }
    direction.normalize();
}

double csgLine::signedDistance(const Vector3d& p) const {
    Vector3d v = p - point;
    const double len = v.length();
    v.normalize();
    return v.dot(direction) < 0.0 ? -len : len;
}

Vector3d csgLine::lineIntersection(const csgLine* other, bool* found) const {
    const Vector3d& P = point;
    const Vector3d& D = direction;
    const Vector3d& Q = other->point;
    const Vector3d& E = other->direction;
    double t = 0.0;
    bool met = true;
    double det = D.y * E.x - D.x * E.y;
    if (std::fabs(det) > CSG_EPSILON) {
        t = ((Q.y - P.y) * E.x + (P.x - Q.x) * E.y) / det;
    } else if (std::fabs(det = D.x * E.z - D.z * E.x) > CSG_EPSILON) {
        t = ((Q.x - P.x) * E.z + (P.z - Q.z) * E.x) / det;
    } else if (std::fabs(det = D.y * E.z - D.z * E.y) > CSG_EPSILON) {
        t = ((Q.y - P.y) * E.z + (P.z - Q.z) * E.y) / det;
    } else {
        met = false;
    }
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
