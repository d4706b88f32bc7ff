// The first stage of the difference: every face of one solid that crosses a
// face of the other is broken so that its pieces follow the crossing.
#include "csg/csgObject.h"

#include "csg/csgBound.h"
#include "csg/csgCandidateLists.h"
#include "csg/csgConstants.h"
#include "csg/csgCutStretch.h"
#include "csg/csgCutsOnFaces.h"
#include "csg/csgFaceBoxes.h"
#include "csg/csgLine.h"
#include "csg/csgNearWalk.h"
#include "csg/csgPiece.h"
#include "csg/csgPolygon.h"
#include "csg/csgSegment.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {
bool allEqual(int s1, int s2, int s3) {
    return s1 == s2 && s2 == s3;
}

// Breaks of well-formed solids settle after a few pieces per crossing; far
// beyond that, splitting is chasing rounding noise. A piece near the
// tolerance can be broken into pieces that add up to its parent again, and
// its pieces again by the same few faces of the other solid, round and round.
// So besides a budget for the whole call, a chain of breaks in which faces of
// the other solid broke a piece again after breaking an ancestor this often
// is broken only by faces that have not: a real crossing breaks a chain once
// along each face it crosses (where earlier craters left many small faces,
// well over a hundred times), and a piece must still be broken by those.
size_t breakBudget(size_t ownFaces, size_t otherFaces) {
    return 16 * (ownFaces + otherFaces) + 20000;
}
const int MAX_BREAK_DEPTH = 64;

// Pieces of this solid's faces stay within its bound but for cut points that
// became a vertex up to the tolerance away; no face of the other solid
// farther off than this margin can cross one of them.
const double REACH_MARGIN = 10 * CSG_TOLERANCE;

// The faces of a solid that can cross a face within the bound, in the solid's
// order: every face is looked at, or only those found near the bound (grown
// by twice the reach), which are the same ones.
std::vector<csgPolygon*> facesWithin(const csgBound& bound,
                                     const std::vector<std::unique_ptr<csgFaceGroup>>& groups,
                                     const std::vector<csgPolygon*>* nearBound) {
    csgBound reach = bound;
    reach.grow(REACH_MARGIN);
    std::vector<csgPolygon*> near;
    if (nearBound) {
        near = *nearBound;
        near.erase(std::remove_if(near.begin(), near.end(),
                                  [&reach](const csgPolygon* f) { return !f->getBound()->overlap(&reach); }),
                   near.end());
        return near;
    }
    for (const auto& group : groups)
        for (csgPolygon* f : *group)
            if (f->getBound()->overlap(&reach))
                near.push_back(f);
    return near;
}

// What the side tests read of a face of the other solid, copied out of the
// face and its corners once per split: a visited face is tested against
// hundreds of them, and they would otherwise be read from all over the heap.
struct PlaneOfFace {
    csgBound bound;
    Vector3d normal;
    double planeDistance;
    Vector3d corner[3];

    explicit PlaneOfFace(const csgPolygon* f)
        : bound(*f->getBound()), normal(f->getNormal()),
          planeDistance(f->getPlaneDistance()), corner{f->getA()->position, f->getB()->position,
                                                       f->getC()->position} {}
    // The signed distance of p from the face's plane, as csgPolygon::distance.
    double distance(const Vector3d& p) const { return normal.dot(p) + planeDistance; }
};
} // namespace

void csgObject::splitFaces(csgObject* other) {
    crossesItself = false;
    if (!bound || !other->bound || !bound->overlap(other->bound.get()))
        return;
    size_t budget = breakBudget(getNumFaces(), other->getNumFaces());
    // The whole-solid path walks every face, as the proof that passing over
    // the far ones changes nothing.
    const bool local =
        stitchReach != StitchReach::WHOLE_SOLID && other->stitchReach != StitchReach::WHOLE_SOLID;
    std::vector<csgPolygon*> nearBound;
    if (local)
        other->facesMeeting(*bound, 2 * REACH_MARGIN, &nearBound);
    const std::vector<csgPolygon*> candidates =
        facesWithin(*bound, other->groups, local ? &nearBound : nullptr);
    // Keys, read before any face breaks: the walk destroys faces it visits.
    std::vector<std::uint64_t> nearOwnKeys;
    if (local) {
        std::vector<csgPolygon*> nearOwn;
        facesMeeting(*other->bound, 2 * REACH_MARGIN, &nearOwn);
        for (const csgPolygon* f : nearOwn)
            nearOwnKeys.push_back(f->getOrderKey());
    }
    // The candidates near each face come from boxes over them, in their
    // order; the other solid's faces do not change while this one's break.
    csgFaceBoxes near;
    near.file(std::vector<const csgPolygon*>(candidates.begin(), candidates.end()));
    std::vector<PlaneOfFace> planes;
    planes.reserve(candidates.size());
    for (const csgPolygon* f : candidates)
        planes.emplace_back(f);
    csgCandidateLists candidatesOf(near, nextFaceNumber);
    // Each face of other's cuts so far, to tell a surface that passes through
    // itself: a crater cut there would break every face it meets along every
    // crossing line, into hundreds of slivers that no classification can sort.
    csgCutsOnFaces cutsOn(near.size());
    for (size_t groupNumber = 0; groupNumber < groups.size(); ++groupNumber) {
        csgFaceGroup* g = groups[groupNumber].get();
        std::vector<std::uint64_t> nearKeys;
        for (std::uint64_t key : nearOwnKeys)
            if (key >> csgPolygon::GROUP_SHIFT == groupNumber)
                nearKeys.push_back(key);
        const std::uint64_t tailStart =
            static_cast<std::uint64_t>(groupNumber) << csgPolygon::GROUP_SHIFT | nextFaceNumber;
        csgNearWalk walk(g, std::move(nearKeys), local ? tailStart : 0);
        // A broken face leaves its slot empty until the group's walk ends:
        // the slots close in one sweep, not the rest of the group moving up
        // at every break. Empty slots lie behind the walk, never ahead of it.
        size_t firstEmptied = g->size();
        size_t i = walk.from(0);
        while (i < g->size()) {
            csgPolygon* f1 = (*g)[i];
            bool broken = false;
            const int f1Depth = candidatesOf.depthOf(f1);
            const bool goingRound = f1Depth >= MAX_BREAK_DEPTH;
            if (budget > 0 && f1->getBound()->overlap(other->bound.get())) {
                // Grown, so that a face a break reproduced within the
                // tolerance meets no candidate the question left out.
                const csgBound& b = *f1->getBound();
                const double min[3] = {b.xMin - REACH_MARGIN, b.yMin - REACH_MARGIN, b.zMin - REACH_MARGIN};
                const double max[3] = {b.xMax + REACH_MARGIN, b.yMax + REACH_MARGIN, b.zMax + REACH_MARGIN};
                candidatesOf.visit(f1, min, max);
                // The visited face's side of every test, read once: it is
                // the same face for every candidate until it breaks.
                PlaneOfFace visited(f1);
                for (size_t j = 0; j < candidatesOf.size() && !broken; ++j) {
                    const std::uint32_t f2Number = candidatesOf[j];
                    const PlaneOfFace& plane = planes[f2Number];
                    if (!visited.bound.overlap(&plane.bound))
                        continue;
                    const Vector3d* own = visited.corner;
                    const double toPlane[3] = {plane.distance(own[0]), plane.distance(own[1]),
                                               plane.distance(own[2])};
                    const int s[3] = {csgSegment::sideOf(toPlane[0]), csgSegment::sideOf(toPlane[1]),
                                      csgSegment::sideOf(toPlane[2])};
                    if (allEqual(s[0], s[1], s[2]))
                        continue;
                    const double toOwn[3] = {visited.distance(plane.corner[0]),
                                             visited.distance(plane.corner[1]),
                                             visited.distance(plane.corner[2])};
                    const int t[3] = {csgSegment::sideOf(toOwn[0]), csgSegment::sideOf(toOwn[1]),
                                      csgSegment::sideOf(toOwn[2])};
                    if (allEqual(t[0], t[1], t[2]))
                        continue;
                    // Most pairs that pass both side tests are apart along
                    // their line: they need no segments measured.
                    if (csgSegment::surelyApart({own, toPlane, s, visited.normal},
                                                {plane.corner, toOwn, t, plane.normal}))
                        continue;
                    const csgPolygon* f2 = near.face(f2Number);
                    const csgLine line(f1, f2);
                    const csgSegment seg1(&line, f1, toPlane, s);
                    const csgSegment seg2(&line, f2, toOwn, t);
                    if (!seg1.intersect(&seg2))
                        continue;
                    const bool again = candidatesOf.brokeAncestor(f1, f2Number);
                    if (again && goingRound)
                        continue;
                    const csgCutStretch cut = csgCutStretch::shared(seg1, seg2);
                    if (cutsOn.crossesEarlier(f2Number, cut, f2->getNormal())) {
                        crossesItself = true;
                        dropEmptySlots(g, firstEmptied);
                        return;
                    }
                    cutsOn.add(f2Number, cut);
                    const size_t sizeBefore = g->size();
                    splitFace(g, static_cast<int>(i), &seg1, &seg2);
                    if ((*g)[i] == f1)
                        continue;
                    --budget;
                    // The pieces are the last ones of the group now.
                    const int depth = f1Depth + (again ? 1 : 0);
                    for (size_t k = sizeBefore; k < g->size(); ++k)
                        candidatesOf.tookPiece((*g)[k], depth, f1, f2Number);
                    if (f1->equals(g->back())) {
                        // The break only reproduced the face: keep one of
                        // the two at index i and go on with the next f2.
                        // The last face of the group broken into itself
                        // alone gives way to its copy. Any other piece of
                        // such a break is a sliver along the face's edge,
                        // between a corner and a cut point a few tolerances
                        // from it; kept beside the face it would cover that
                        // ground twice, and the next face of the other solid
                        // to meet it would break it again, and its pieces
                        // again, until the split's budget ran out. So it
                        // goes too.
                        if (i + 1 == sizeBefore && g->size() == sizeBefore + 1) {
                            (*g)[i] = g->back();
                            g->pop_back();
                            destroyFace(f1);
                            f1 = (*g)[i];
                            visited = PlaneOfFace(f1);
                        } else {
                            (*g)[i] = f1;
                            while (g->size() > sizeBefore) {
                                removeFace(g->back());
                                g->pop_back();
                            }
                        }
                    } else {
                        destroyFace(f1);
                        firstEmptied = std::min(firstEmptied, i);
                        broken = true;
                    }
                }
                candidatesOf.endVisit();
            }
            i = walk.from(i + 1);
        }
        dropEmptySlots(g, firstEmptied);
    }
}

namespace {
int rankOf(int type) {
    return type == VERTEX ? 0 : (type == EDGE ? 1 : 2);
}

// Whether p lies on the line of one of the face's edges, as a break would
// see it: the piece over that edge and p would be too flat to keep.
bool onAnEdgeLine(const csgPolygon* face, const Vector3d& p) {
    const Vector3d& a = face->getA()->position;
    const Vector3d& b = face->getB()->position;
    const Vector3d& c = face->getC()->position;
    return isFlat(a, b, p) || isFlat(b, c, p) || isFlat(c, a, p);
}

// The other solid's end, where the cut stops short of this face's own end,
// lies inside the face as a rule. It can lie on the line of one of the
// face's edges all the same, on the edge or just past a corner: a cut point
// the first split made where an edge of this face's solid crossed the other
// solid, a few tolerances from the corner this face's cut ends at. Taken for
// a point inside, the break's piece over that edge and the point has no
// area, the break is refused, and the cut is missing from the face: the sides
// spread into each other across it. So there the cut runs on to the face's
// own end, and the stitch joins the other's point to the edge.
bool stopsShortInside(const csgPolygon* face, int middleType, const Vector3d& otherEnd) {
    return middleType != FACE || !onAnEdgeLine(face, otherEnd);
}
} // namespace

void csgObject::splitFace(csgFaceGroup* group, int index, const csgSegment* own, const csgSegment* other) {
    const int middleType = own->getMiddleType();

    CutEnd start{own->getStartPosition(), own->getStartDistance(), own->getStartType(),
                 own->getStartVertex()};
    const csgPolygon* face = (*group)[index];
    if (own->getStartDistance() + CSG_TOLERANCE < other->getStartDistance() &&
        stopsShortInside(face, middleType, other->getStartPosition())) {
        start.position = other->getStartPosition();
        start.distance = other->getStartDistance();
        start.type = middleType;
    }
    CutEnd end{own->getEndPosition(), own->getEndDistance(), own->getEndType(), own->getEndVertex()};
    if (own->getEndDistance() - CSG_TOLERANCE > other->getEndDistance() &&
        stopsShortInside(face, middleType, other->getEndPosition())) {
        end.position = other->getEndPosition();
        end.distance = other->getEndDistance();
        end.type = middleType;
    }

    if (start.type == VERTEX)
        start.vertex->status = BOUNDARY;
    if (end.type == VERTEX)
        end.vertex->status = BOUNDARY;
    if (start.type == VERTEX && end.type == VERTEX)
        return;
    if (middleType == EDGE) {
        breakAlongEdge(group, index, start, end);
        return;
    }
    if (rankOf(start.type) > rankOf(end.type)) {
        // The cases are one-sided: the end of the lower rank comes first.
        breakAcross(group, index, end, start);
        return;
    }
    breakAcross(group, index, start, end);
}

// The cut runs along the edge between the start and end vertices; the first
// point handed on is always the one nearer the edge's first corner.
void csgObject::breakAlongEdge(csgFaceGroup* group, int index, const CutEnd& start, const CutEnd& end) {
    const csgPolygon* face = (*group)[index];
    const csgVertex* a = face->getA();
    const csgVertex* b = face->getB();
    const csgVertex* c = face->getC();
    const csgVertex* sv = start.vertex;
    const csgVertex* ev = end.vertex;
    auto isEdge = [&](const csgVertex* p, const csgVertex* q) {
        return (sv == p && ev == q) || (sv == q && ev == p);
    };
    const int edge = isEdge(a, b) ? 1 : (isEdge(b, c) ? 2 : 3);
    const bool forward = (sv == a && ev == b) || (sv == b && ev == c) || (sv == c && ev == a);
    if (start.type == VERTEX)
        breakFaceInTwoAtEdge(group, index, end.position, edge);
    else if (end.type == VERTEX)
        breakFaceInTwoAtEdge(group, index, start.position, edge);
    else if (start.distance == end.distance)
        breakFaceInTwoAtEdge(group, index, end.position, edge);
    else if (forward)
        breakFaceInThreeAtEdge(group, index, start.position, end.position, edge);
    else
        breakFaceInThreeAtEdge(group, index, end.position, start.position, edge);
}

// The cut crosses the face; its ends come ranked VERTEX, EDGE, FACE.
void csgObject::breakAcross(csgFaceGroup* group, int index, const CutEnd& first, const CutEnd& second) {
    if (first.type == VERTEX && second.type == EDGE) {
        breakFaceInTwoAtVertex(group, index, second.position, second.vertex);
    } else if (first.type == VERTEX && second.type == FACE) {
        breakFaceInThreeAtVertex(group, index, second.position, first.vertex);
    } else if (first.type == EDGE && second.type == EDGE) {
        breakFaceInThreeEdges(group, index, first.position, second.position, first.vertex, second.vertex);
    } else if (first.type == EDGE && second.type == FACE) {
        breakFaceInFour(group, index, first.position, second.position, first.vertex);
    } else if (first.type == FACE && second.type == FACE) {
        breakInside(group, index, first.position, second.position);
    }
}

// Both ends inside the face.
void csgObject::breakInside(csgFaceGroup* group, int index, const Vector3d& startPos,
                            const Vector3d& endPos) {
    const csgPolygon* face = (*group)[index];
    const csgVertex* a = face->getA();
    const csgVertex* b = face->getB();
    const csgVertex* c = face->getC();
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
