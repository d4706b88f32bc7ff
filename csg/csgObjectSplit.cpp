// The first stage of the difference: every face of one solid that crosses a
// face of the other is broken so that its pieces follow the crossing.
#include "csg/csgObject.h"

#include "csg/csgBound.h"
#include "csg/csgConstants.h"
#include "csg/csgLine.h"
#include "csg/csgPolygon.h"
#include "csg/csgSegment.h"
#include "csg/csgVertex.h"

#include <cmath>

namespace {
int sideOf(double distance) {
    if (distance > CSG_TOLERANCE)
        return 1;
    if (distance < -CSG_TOLERANCE)
        return -1;
    return 0;
}

bool allEqual(int s1, int s2, int s3) {
    return s1 == s2 && s2 == s3;
}

// Breaks of well-formed solids settle after a few pieces per crossing; far
// beyond that, splitting is chasing rounding noise and stops.
size_t breakBudget(size_t ownFaces, size_t otherFaces) {
    return 64 * (ownFaces + otherFaces) + 100000;
}
} // namespace

void csgObject::splitFaces(csgObject* other) {
    if (!bound || !other->bound || !bound->overlap(other->bound.get()))
        return;
    size_t budget = breakBudget(getNumFaces(), other->getNumFaces());
    for (const auto& groupPtr : groups) {
        csgFaceGroup* g = groupPtr.get();
        size_t i = 0;
        while (i < g->size()) {
            csgPolygon* f1 = (*g)[i];
            bool broken = false;
            if (budget > 0 && f1->getBound()->overlap(other->bound.get())) {
                for (size_t og = 0; og < other->groups.size() && !broken; ++og) {
                    const csgFaceGroup& otherGroup = *other->groups[og];
                    for (size_t j = 0; j < otherGroup.size() && !broken; ++j) {
                        csgPolygon* f2 = otherGroup[j];
                        if (!f1->getBound()->overlap(f2->getBound()))
                            continue;
                        const int s1 = sideOf(f2->distance(f1->getA()));
                        const int s2 = sideOf(f2->distance(f1->getB()));
                        const int s3 = sideOf(f2->distance(f1->getC()));
                        if (allEqual(s1, s2, s3))
                            continue;
                        const int t1 = sideOf(f1->distance(f2->getA()));
                        const int t2 = sideOf(f1->distance(f2->getB()));
                        const int t3 = sideOf(f1->distance(f2->getC()));
                        if (allEqual(t1, t2, t3))
                            continue;
                        const csgLine line(f1, f2);
                        const csgSegment seg1(&line, f1, s1, s2, s3);
                        const csgSegment seg2(&line, f2, t1, t2, t3);
                        if (!seg1.intersect(&seg2))
                            continue;
                        splitFace(g, static_cast<int>(i), &seg1, &seg2);
                        if ((*g)[i] == f1)
                            continue;
                        --budget;
                        if (f1->equals(g->back())) {
                            // The break only reproduced the face: keep one of
                            // the two at index i and go on with the next f2.
                            if (i == g->size() - 1) {
                                delete f1;
                                f1 = (*g)[i];
                            } else {
                                g->insert(g->begin() + static_cast<std::ptrdiff_t>(i), f1);
                                delete g->back();
                                g->pop_back();
                            }
                        } else {
                            delete f1;
                            broken = true;
                        }
                    }
                }
            }
            // A broken face is replaced at index i by the next one to visit.
            if (!broken)
                ++i;
        }
    }
}

void csgObject::splitFace(csgFaceGroup* group, int index, const csgSegment* own, const csgSegment* other) {
    const csgPolygon* face = (*group)[index];
    csgVertex* a = face->getA();
    csgVertex* b = face->getB();
    csgVertex* c = face->getC();
    const int middleType = own->getMiddleType();

    Vector3d startPos = own->getStartPosition();
    double startDist = own->getStartDistance();
    int startType = own->getStartType();
    if (own->getStartDistance() + CSG_TOLERANCE < other->getStartDistance()) {
        startPos = other->getStartPosition();
        startDist = other->getStartDistance();
        startType = middleType;
    }
    Vector3d endPos = own->getEndPosition();
    double endDist = own->getEndDistance();
    int endType = own->getEndType();
    if (own->getEndDistance() - CSG_TOLERANCE > other->getEndDistance()) {
        endPos = other->getEndPosition();
        endDist = other->getEndDistance();
        endType = middleType;
    }
    csgVertex* startVertex = own->getStartVertex();
    csgVertex* endVertex = own->getEndVertex();

    if (startType == VERTEX)
        startVertex->status = BOUNDARY;
    if (endType == VERTEX)
        endVertex->status = BOUNDARY;
    if (startType == VERTEX && endType == VERTEX)
        return;

    if (middleType == EDGE) {
        auto isEdge = [&](const csgVertex* p, const csgVertex* q) {
            return (startVertex == p && endVertex == q) || (startVertex == q && endVertex == p);
        };
        const int edge = isEdge(a, b) ? 1 : (isEdge(b, c) ? 2 : 3);
        const bool forward = (startVertex == a && endVertex == b) || (startVertex == b && endVertex == c) ||
                             (startVertex == c && endVertex == a);
        if (startType == VERTEX)
            breakFaceInTwoAtEdge(group, index, endPos, edge);
        else if (endType == VERTEX)
            breakFaceInTwoAtEdge(group, index, startPos, edge);
        else if (startDist == endDist)
            breakFaceInTwoAtEdge(group, index, endPos, edge);
        else if (forward)
            breakFaceInThreeAtEdge(group, index, startPos, endPos, edge);
        else
            breakFaceInThreeAtEdge(group, index, endPos, startPos, edge);
        return;
    }

    if (startType == VERTEX && endType == EDGE)
        breakFaceInTwoAtVertex(group, index, endPos, endVertex);
    else if (startType == VERTEX && endType == FACE)
        breakFaceInThreeAtVertex(group, index, endPos, startVertex);
    else if (startType == EDGE && endType == VERTEX)
        breakFaceInTwoAtVertex(group, index, startPos, startVertex);
    else if (startType == EDGE && endType == EDGE)
        breakFaceInThreeEdges(group, index, startPos, endPos, startVertex, endVertex);
    else if (startType == EDGE && endType == FACE)
        breakFaceInFour(group, index, startPos, endPos, startVertex);
    else if (startType == FACE && endType == VERTEX)
        breakFaceInThreeAtVertex(group, index, startPos, endVertex);
    else if (startType == FACE && endType == EDGE)
        breakFaceInFour(group, index, endPos, startPos, endVertex);
    else if (startType == FACE && endType == FACE) {
        if (startPos.equals(endPos)) {
            breakFaceInThreeAtPoint(group, index, startPos);
            return;
        }
        // The corner best lined up with the cut gets the fan of the five faces.
        auto lineUp = [&](const csgVertex* corner) {
            Vector3d u = endPos - corner->position;
            u.normalize();
            return std::fabs((startPos - endPos).dot(u));
        };
        const double va = lineUp(a);
        const double vb = lineUp(b);
        const double vc = lineUp(c);
        int lined = 3;
        if (va > vb && va > vc)
            lined = 1;
        else if (vb > vc && vb > va)
            lined = 2;
        const Vector3d& linedPos = (lined == 1 ? a : (lined == 2 ? b : c))->position;
        if ((endPos - linedPos).length() < (startPos - linedPos).length())
            breakFaceInFive(group, index, startPos, endPos, lined);
        else
            breakFaceInFive(group, index, endPos, startPos, lined);
    }
}

Vector2d csgObject::interpolateTexCoord(const csgPolygon* face, const Vector3d& p) {
    const Vector3d& a = face->getA()->position;
    const Vector3d& b = face->getB()->position;
    const Vector3d& c = face->getC()->position;
    const csgLine fromA(p - a, a);
    const csgLine opposite(b - c, c);
    bool met = false;
    const Vector3d q = fromA.lineIntersection(&opposite, &met);
    const double qa = (q - a).length();
    // A point at corner a (or a line from a that never meets b-c) carries a's
    // own coordinate; dividing by the zero length would poison it with NaN.
    if (!met || !(qa > 0.0))
        return face->getUvA();
    const double s = (q - c).length() / (b - c).length();
    const Vector2d uvQ = face->getUvC() + (face->getUvB() - face->getUvC()) * s;
    const double t = (p - a).length() / qa;
    return face->getUvA() + (uvQ - face->getUvA()) * t;
}
