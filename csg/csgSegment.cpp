#include "csg/csgSegment.h"

#include "csg/csgConstants.h"
#include "csg/csgLine.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <utility>

csgSegment::csgSegment(const csgLine* segLine, const csgPolygon* face, int sign1, int sign2, int sign3)
    : line(segLine) {
    csgVertex* a = face->getA();
    csgVertex* b = face->getB();
    csgVertex* c = face->getC();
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
        if ((sign1 == 1 && sign2 == -1) || (sign1 == -1 && sign2 == 1))
            setEdge(a, b);
        if ((sign2 == 1 && sign3 == -1) || (sign2 == -1 && sign3 == 1))
            setEdge(b, c);
        if ((sign3 == 1 && sign1 == -1) || (sign3 == -1 && sign1 == 1))
            setEdge(c, a);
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

bool csgSegment::setEdge(csgVertex* first, csgVertex* second) {
    if (numEnds == 2)
        return false;
    const csgLine edgeLine(second->position - first->position, first->position);
    bool met = false;
    Vector3d where = line->lineIntersection(&edgeLine, &met);
    // An edge that crosses the plane cannot run parallel to the cut; should
    // rounding say otherwise, its first corner is the nearest sound answer.
    if (!met)
        where = first->position;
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
