// The first stage of the difference: every face of one solid that crosses a
// face of the other is broken so that its pieces follow the crossing.
#include "csg/csgObject.h"

#include "csg/csgBound.h"
#include "csg/csgConstants.h"
#include "csg/csgFaceBoxes.h"
#include "csg/csgFaceGrid.h"
#include "csg/csgLine.h"
#include "csg/csgPolygon.h"
#include "csg/csgSegment.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>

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
// beyond that, splitting is chasing rounding noise and stops. A piece near the
// tolerance can be broken into pieces that add up to its parent again, so
// besides a budget for the whole call each chain of breaks is cut off after
// a depth no real crossing needs.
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

// Where the walk over a group goes next from index i: a face no crossing can
// reach (its bound is outside the other solid's) is passed over, as the walk
// would after looking at its bound. Faces the walk took in since it began
// (numbers from tailStart on) are always visited. Keys, not faces, say which
// faces are near: a visited face may have been destroyed.
class NearWalk {
public:
    NearWalk(const csgFaceGroup* group, std::vector<std::uint64_t> nearKeys, std::uint64_t tailStart)
        : group(group), nearKeys(std::move(nearKeys)), tailStart(tailStart) {}

    size_t from(size_t i) {
        if (i >= group->size())
            return i;
        const std::uint64_t key = (*group)[i]->getOrderKey();
        if (key >= tailStart)
            return i;
        while (next < nearKeys.size() && nearKeys[next] < key)
            ++next;
        const std::uint64_t target = next < nearKeys.size() ? nearKeys[next] : tailStart;
        const auto at =
            std::lower_bound(group->begin() + static_cast<std::ptrdiff_t>(i), group->end(), target,
                             [](const csgPolygon* f, std::uint64_t k) { return f->getOrderKey() < k; });
        return static_cast<size_t>(at - group->begin());
    }

private:
    const csgFaceGroup* group;
    std::vector<std::uint64_t> nearKeys;
    std::uint64_t tailStart;
    size_t next = 0;
};

// The stretch of a line that lies in both faces of a crossing pair: the cut
// one solid's face makes on the other's.
struct CutStretch {
    Vector3d start;
    Vector3d end;
};

CutStretch sharedStretch(const csgSegment& own, const csgSegment& other) {
    const bool otherStartsLater = other.getStartDistance() > own.getStartDistance();
    const bool otherEndsSooner = other.getEndDistance() < own.getEndDistance();
    return {otherStartsLater ? other.getStartPosition() : own.getStartPosition(),
            otherEndsSooner ? other.getEndPosition() : own.getEndPosition()};
}

// Distance of p from the line through the stretch, signed by the side of the
// plane with the given normal that p lies on.
double sideOfStretch(const Vector3d& p, const CutStretch& s, const Vector3d& normal) {
    Vector3d run = s.end - s.start;
    const double length = run.length();
    if (!(length > CSG_TOLERANCE))
        return 0.0;
    return (p - s.start).cross(run / length).dot(normal);
}

bool straddles(const CutStretch& s, const CutStretch& line, const Vector3d& normal) {
    const double a = sideOfStretch(s.start, line, normal);
    const double b = sideOfStretch(s.end, line, normal);
    return (a > CSG_TOLERANCE && b < -CSG_TOLERANCE) || (a < -CSG_TOLERANCE && b > CSG_TOLERANCE);
}

// The cuts of one solid's surface on a face of the other meet only at their
// ends, where two of its faces share an edge, as long as the surface does not
// pass through itself. Two that cross each other well clear of the tolerance
// come from faces that pass through each other.
bool stretchesCross(const CutStretch& s, const CutStretch& t, const Vector3d& normal) {
    return straddles(s, t, normal) && straddles(t, s, normal);
}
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
    std::unordered_map<const csgPolygon*, int> depth;
    // Each face of other's cuts so far, to tell a surface that passes through
    // itself: a crater cut there would break every face it meets along every
    // crossing line, into hundreds of slivers that no classification can sort.
    std::vector<std::vector<CutStretch>> cutsOn(near.size());
    for (size_t groupNumber = 0; groupNumber < groups.size(); ++groupNumber) {
        csgFaceGroup* g = groups[groupNumber].get();
        std::vector<std::uint64_t> nearKeys;
        for (std::uint64_t key : nearOwnKeys)
            if (key >> csgPolygon::GROUP_SHIFT == groupNumber)
                nearKeys.push_back(key);
        const std::uint64_t tailStart =
            static_cast<std::uint64_t>(groupNumber) << csgPolygon::GROUP_SHIFT | nextFaceNumber;
        NearWalk walk(g, std::move(nearKeys), local ? tailStart : 0);
        size_t i = walk.from(0);
        while (i < g->size()) {
            csgPolygon* f1 = (*g)[i];
            bool broken = false;
            const auto known = depth.find(f1);
            const int f1Depth = known == depth.end() ? 0 : known->second;
            if (budget > 0 && f1Depth < MAX_BREAK_DEPTH && f1->getBound()->overlap(other->bound.get())) {
                // Grown, so that a face a break reproduced within the
                // tolerance meets no candidate the question left out.
                const csgBound& b = *f1->getBound();
                const double min[3] = {b.xMin - REACH_MARGIN, b.yMin - REACH_MARGIN, b.zMin - REACH_MARGIN};
                const double max[3] = {b.xMax + REACH_MARGIN, b.yMax + REACH_MARGIN, b.zMax + REACH_MARGIN};
                const std::vector<std::uint32_t>& nearFace = near.within(min, max);
                for (size_t j = 0; j < nearFace.size() && !broken; ++j) {
                    const csgPolygon* f2 = near.face(nearFace[j]);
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
                    const CutStretch cut = sharedStretch(seg1, seg2);
                    std::vector<CutStretch>& cutsOnF2 = cutsOn[nearFace[j]];
                    for (const CutStretch& earlier : cutsOnF2)
                        if (stretchesCross(earlier, cut, f2->getNormal())) {
                            crossesItself = true;
                            return;
                        }
                    cutsOnF2.push_back(cut);
                    const size_t sizeBefore = g->size();
                    splitFace(g, static_cast<int>(i), &seg1, &seg2);
                    if ((*g)[i] == f1)
                        continue;
                    --budget;
                    // The pieces are the last ones of the group now.
                    for (size_t k = sizeBefore - 1; k < g->size(); ++k)
                        depth[(*g)[k]] = f1Depth + 1;
                    if (f1->equals(g->back())) {
                        // The break only reproduced the face: keep one of
                        // the two at index i and go on with the next f2.
                        if (i == g->size() - 1) {
                            destroyFace(f1);
                            f1 = (*g)[i];
                        } else {
                            g->insert(g->begin() + static_cast<std::ptrdiff_t>(i), f1);
                            removeFace(g->back());
                            g->pop_back();
                        }
                    } else {
                        destroyFace(f1);
                        broken = true;
                    }
                }
            }
            // A broken face is replaced at index i by the next one to visit.
            if (!broken)
                ++i;
            i = walk.from(i);
        }
    }
}

namespace {
int rankOf(int type) {
    return type == VERTEX ? 0 : (type == EDGE ? 1 : 2);
}

} // namespace

void csgObject::splitFace(csgFaceGroup* group, int index, const csgSegment* own, const csgSegment* other) {
    const int middleType = own->getMiddleType();

    CutEnd start{own->getStartPosition(), own->getStartDistance(), own->getStartType(),
                 own->getStartVertex()};
    if (own->getStartDistance() + CSG_TOLERANCE < other->getStartDistance()) {
        start.position = other->getStartPosition();
        start.distance = other->getStartDistance();
        start.type = middleType;
    }
    CutEnd end{own->getEndPosition(), own->getEndDistance(), own->getEndType(), own->getEndVertex()};
    if (own->getEndDistance() - CSG_TOLERANCE > other->getEndDistance()) {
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
