#include "csg/csgSegment.h"

#include "csg/csgConstants.h"
#include "csg/csgLine.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// Most pairs of faces whose planes cross each other's faces still do not
// meet: their stretches of the line the planes share lie apart. Where that
// gap is far beyond what rounding can move the ends a segment measures (the
// line's point and direction, the edges' crossings, the distances along it),
// intersect would say no, and the split need not measure them. A stretch
// here runs between the ends a segment takes, each projected on the planes'
// cross product: a corner on the other plane, or the crossing of an edge
// with it, from its corners' distances to it. A corner on the plane lies off
// the line by up to its distance over the sine between the planes; the
// stretch is widened by that. Only pairs whose planes cross at a clear angle,
// and whose edges cross the other plane at a clear angle, are judged, so
// that every crossing is found (csgLine::lineIntersection) and none lies far
// from the line.
const double APART_GAP = CSG_TOLERANCE;
const double APART_GAP_RELATIVE = 1e-7;
const double CLEAR_SINE_SQUARED = 1e-6;
// Rounding of a face's normal moves the cut line across the face by about
// its corners' rounding (1e-13 at a few hundred units) times its longest side
// over its height. Up to this ratio that stays far within the tolerance, and
// the line meets the face's edges where they cross the other plane. A
// needle's ratio runs to 1e10 and beyond.
const double SURE_PLANE_ASPECT = 1e4;

// The stretch of the face with corners p, their distances d to the other
// plane and their sides s of it, projected on k; false when an edge crosses
// the plane at too shallow an angle to be sure of.
bool stretchAlong(const csgSegment::Facing& face, const Vector3d& k, double* lo, double* hi) {
    const Vector3d* p = face.corners;
    const double* d = face.distances;
    const int* s = face.sides;
    *lo = HUGE_VAL;
    *hi = -HUGE_VAL;
    double slack = 0.0;
    auto take = [lo, hi](double at) {
        *lo = std::min(*lo, at);
        *hi = std::max(*hi, at);
    };
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (s[i] == 0) {
            take(p[i].dot(k));
            slack = std::max(slack, std::fabs(d[i]));
        } else if (s[i] == -s[j]) {
            const Vector3d edge = p[j] - p[i];
            const double fall = d[i] - d[j];
            if (!(fall * fall > CLEAR_SINE_SQUARED * edge.dot(edge)))
                return false;
            take(p[i].dot(k) + edge.dot(k) * (d[i] / fall));
        }
    }
    *lo -= slack;
    *hi += slack;
    return *lo <= *hi;
}
} // namespace

csgSegment::csgSegment(const csgLine* segLine, const csgPolygon* face, const double distances[3],
                       const int signs[3])
    : line(segLine) {
    csgVertex* a = face->getA();
    csgVertex* b = face->getB();
    csgVertex* c = face->getC();
    const int sign1 = signs[0], sign2 = signs[1], sign3 = signs[2];
    // A corner on the other plane is an end; it is both ends when the face
    // only touches the plane there.
    if (sign1 == 0) {
        setVertex(a);
        if (sign2 == sign3)
            setVertex(a);
    }
    if (sign2 == 0) {
        setVertex(b);
        if (sign1 == sign3)
            setVertex(b);
    }
    if (sign3 == 0) {
        setVertex(c);
        if (sign1 == sign2)
            setVertex(c);
    }
    if (numEnds != 2) {
        const bool planeSure = face->getAspect() <= SURE_PLANE_ASPECT;
        if ((sign1 == 1 && sign2 == -1) || (sign1 == -1 && sign2 == 1))
            setEdge(a, b, distances[0], distances[1], planeSure);
        if ((sign2 == 1 && sign3 == -1) || (sign2 == -1 && sign3 == 1))
            setEdge(b, c, distances[1], distances[2], planeSure);
        if ((sign3 == 1 && sign1 == -1) || (sign3 == -1 && sign1 == 1))
            setEdge(c, a, distances[2], distances[0], planeSure);
    }
}

bool csgSegment::setVertex(csgVertex* v) {
    if (numEnds == 2)
        return false;
    setEnd(v, VERTEX, v->position);
    if (numEnds == 2) {
        if (startVertex->position.equals(endVertex->position))
            middleType = VERTEX;
        else if (startType == VERTEX)
            middleType = EDGE;
        finishEnds();
    }
    return true;
}

bool csgSegment::setEdge(csgVertex* first, csgVertex* second, double firstDistance, double secondDistance,
                         bool planeSure) {
    if (numEnds == 2)
        return false;
    const csgLine edgeLine(second->position - first->position, first->position);
    bool met = false;
    Vector3d where = line->lineIntersection(&edgeLine, &met);
    // Where the edge crosses the other plane, from its corners' distances to
    // it: they lie on either side by more than the tolerance, so this point
    // is on the edge and well placed along it. The cut line meets the edge
    // there too, unless the face is a needle (a corner on the line of the
    // opposite edge but for rounding): its plane, and so the line, are then
    // rounding noise, and the meeting point can lie far along the line, off
    // the face; a cut point there would raise a fin out of the surface. So on
    // a face whose plane is not sure, a meeting point off the crossing by
    // more than the tolerance gives way.
    if (!met || !planeSure) {
        const Vector3d crossing = first->position + (second->position - first->position) *
                                                        (firstDistance / (firstDistance - secondDistance));
        const Vector3d apart = where - crossing;
        if (!met || apart.dot(apart) > CSG_TOLERANCE * CSG_TOLERANCE)
            where = crossing;
    }
    setEnd(first, EDGE, where);
    middleType = FACE;
    if (numEnds == 2)
        finishEnds();
    return true;
}

void csgSegment::setEnd(csgVertex* v, int type, const Vector3d& where) {
    const double distance = line->signedDistance(where);
    if (numEnds == 0) {
        startVertex = v;
        startType = type;
        startPosition = where;
        startDistance = distance;
    } else {
        endVertex = v;
        endType = type;
        endPosition = where;
        endDistance = distance;
    }
    ++numEnds;
}

void csgSegment::finishEnds() {
    if (endDistance < startDistance)
        swapEnds();
}

void csgSegment::swapEnds() {
    std::swap(startDistance, endDistance);
    std::swap(startType, endType);
    std::swap(startVertex, endVertex);
    std::swap(startPosition, endPosition);
}

bool csgSegment::intersect(const csgSegment* other) const {
    if (other->startDistance + CSG_EPSILON > endDistance)
        return false;
    return !(startDistance + CSG_EPSILON > other->endDistance);
}

bool csgSegment::surelyApart(const Facing& p, const Facing& q) {
    const Vector3d k = p.normal.cross(q.normal);
    const double kSquared = k.dot(k);
    if (!(kSquared > CLEAR_SINE_SQUARED))
        return false;
    double pLo, pHi, qLo, qHi;
    if (!stretchAlong(p, k, &pLo, &pHi) || !stretchAlong(q, k, &qLo, &qHi))
        return false;
    const double gap = std::max(qLo - pHi, pLo - qHi);
    const double reach =
        std::max(std::max(std::fabs(pLo), std::fabs(pHi)), std::max(std::fabs(qLo), std::fabs(qHi)));
    return gap > APART_GAP * std::sqrt(kSquared) + APART_GAP_RELATIVE * reach;
}
