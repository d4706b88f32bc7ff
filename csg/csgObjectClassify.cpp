// The second stage of the difference: every face of both solids is classified
// against the other, then this solid loses what lies inside the other and
// takes the other's inside faces, turned over, as the walls of the hole.
#include "csg/csgObject.h"

#include "core/DebugLog.h"
#include "core/ModuleManager.h"
#include "core/Timer.h"
#include "csg/csgBound.h"
#include "csg/csgConstants.h"
#include "csg/csgPiece.h"
#include "csg/csgPolygon.h"
#include "csg/csgRayTarget.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

namespace {
// Faces this near the crater's bound are classified; the margin covers the
// cut points that became vertices up to the tolerance off the crater.
const double CLASSIFY_MARGIN = 20 * CSG_TOLERANCE;

// The records of a cut are given back when it ends, not kept for the next:
// a piece would otherwise hold the room of its largest cut for the rest of
// the game, and filling them again costs a cut next to nothing.
template <typename Record> void release(Record* record) {
    Record().swap(*record);
}

uint32_t now() {
    Timer* timer = g_moduleManager ? g_moduleManager->getTimer() : nullptr;
    return timer ? timer->getTime() : 0;
}

// Round a cut point the cut parts the crater's faces into both sides; a
// point whose faces all took one side is where a leaked spread shows.
bool oneSided(const csgVertex* v) {
    bool inside = false, outside = false;
    for (const csgPolygon* f : v->faces) {
        inside = inside || f->getStatus() == INSIDE;
        outside = outside || f->getStatus() == OUTSIDE;
    }
    return !(inside && outside);
}

bool onOneSidedCutPoint(const csgPolygon* f) {
    for (const csgVertex* v : {f->getA(), f->getB(), f->getC()})
        if (v->status == BOUNDARY && oneSided(v))
            return true;
    return false;
}
} // namespace

// The whole-solid path of the difference walks every face for every ray, as
// the proof that handing the rays only the faces near them changes nothing.
std::unique_ptr<csgRayTarget> csgObject::layOutForRays(const csgObject* other) const {
    if (stitchReach == StitchReach::WHOLE_SOLID || other->stitchReach == StitchReach::WHOLE_SOLID)
        return nullptr;
    // A solid with a grid is asked through it, ray by ray, cell by cell; one
    // without (a crater) is filed whole.
    if (other->faceGrid.isBuilt())
        return std::make_unique<csgRayTarget>(*other, &other->faceGrid);
    return std::make_unique<csgRayTarget>(*other, nullptr);
}

// The crater's faces take their side by the same spread, and it can leak the
// same way: where a crater edge that the terrain's surface crosses comes out
// unbroken, the answer of the crater's outside covers its inside too, and the
// walls of the hole are never laid. Round a cut point whose faces all took
// one side, a face whose own ray, asked without a nudge, disagrees with the
// side it was given shows the leak; then every face asks its own ray.
void csgObject::classifyFaces(const csgObject* other) {
    const std::unique_ptr<csgRayTarget> rays = layOutForRays(other);
    const std::vector<csgPolygon*> faces = allFaces();
    std::vector<int> answers;
    classifyFaceList(other, faces, false, rays.get(), &answers);
    if (spreadLeaked(other, faces, rays.get(), answers))
        recheckFaces(other, faces, rays.get(), answers, nullptr);
}

bool csgObject::spreadLeaked(const csgObject* other, const std::vector<csgPolygon*>& faces,
                             const csgRayTarget* rays, const std::vector<int>& answers) const {
    // Nearly every cut has none: its cut points are looked at once first.
    if (std::none_of(vertices.begin(), vertices.end(),
                     [](const csgVertex* v) { return v->status == BOUNDARY && oneSided(v); }))
        return false;
    for (size_t k = 0; k < faces.size(); ++k) {
        const csgPolygon* face = faces[k];
        const int given = face->getStatus();
        if (answers[k] != NO_CLEAN_RAY || (given != INSIDE && given != OUTSIDE) ||
            !onOneSidedCutPoint(face) || face->isSliver())
            continue;
        const int own = face->unnudgedRayAnswer(other, rays);
        if ((own == INSIDE || own == OUTSIDE) && own != given)
            return true;
    }
    return false;
}

std::vector<csgPolygon*> csgObject::allFaces() const {
    std::vector<csgPolygon*> all;
    all.reserve(getNumFaces());
    for (const auto& group : groups)
        all.insert(all.end(), group->begin(), group->end());
    return all;
}

// A face whose bound does not meet the closed crater's lies outside it, as
// every ray from it would find. So only the faces the grid finds round the
// crater's bound are classified; where one of their corners is a corner of a
// face beyond, that corner is outside, and the answer spreads from there as a
// ray from the faces beyond would have spread it.
std::vector<csgPolygon*> csgObject::facesRoundCrater(const csgObject* other) {
    std::vector<csgPolygon*> near;
    if (other->bound)
        grid().query(*other->bound, CLASSIFY_MARGIN, &near);
    return near;
}

void csgObject::seedFromFarFaces(const std::vector<csgPolygon*>& faces) {
    // The faces of the list carry a mark no other face has.
    if (++lastListMark == 0) {
        for (const auto& group : groups)
            for (csgPolygon* f : *group)
                f->setListMark(0);
        lastListMark = 1;
    }
    const std::uint32_t mark = lastListMark;
    for (csgPolygon* face : faces)
        face->setListMark(mark);
    const auto isListed = [mark](const csgPolygon* f) { return f->getListMark() == mark; };
    std::vector<csgVertex*> seeds;
    for (const csgPolygon* face : faces)
        for (csgVertex* corner : {face->getA(), face->getB(), face->getC()})
            if (corner->status == UNKNOWN &&
                std::any_of(corner->faces.begin(), corner->faces.end(),
                            [&isListed](const csgPolygon* f) { return !isListed(f); }))
                seeds.push_back(corner);
    for (csgVertex* seed : seeds)
        if (seed->status == UNKNOWN)
            seed->mark(OUTSIDE);
}

void csgObject::classifyFaceList(const csgObject* other, const std::vector<csgPolygon*>& faces,
                                 bool seedFromFar, const csgRayTarget* rays, std::vector<int>* answers) {
    if (answers)
        answers->assign(faces.size(), NO_CLEAN_RAY);
    // A sliver lies along a cut as often as not: its long edge can join two
    // corners on either side of the cut past the cut point between them. Its
    // normal is rounding noise, so a ray from it can find the wrong side, and
    // spread over the solid that answer would empty or fill whole regions.
    std::vector<char> sliver(faces.size());
    for (size_t k = 0; k < faces.size(); ++k) {
        csgPolygon* face = faces[k];
        sliver[k] = face->isSliver();
        if (recordingCut)
            classifiedVertices.insert(classifiedVertices.end(), {face->getA(), face->getB(), face->getC()});
        if (sliver[k])
            continue;
        csgVertex* a = face->getA();
        csgVertex* b = face->getB();
        csgVertex* c = face->getC();
        a->addAdjacentVertex(b);
        a->addAdjacentVertex(c);
        b->addAdjacentVertex(a);
        b->addAdjacentVertex(c);
        c->addAdjacentVertex(a);
        c->addAdjacentVertex(b);
    }
    if (seedFromFar)
        seedFromFarFaces(faces);
    std::vector<csgPolygon*> slivers;
    for (size_t k = 0; k < faces.size(); ++k) {
        csgPolygon* face = faces[k];
        if (sliver[k]) {
            slivers.push_back(face);
            continue;
        }
        if (face->simpleClassify())
            continue;
        bool nudged = false;
        const int answer = face->rayAnswer(other, rays, &nudged);
        if (answer != UNKNOWN)
            face->setStatus(answer);
        if (answers && !nudged)
            (*answers)[k] = answer;
        const int status = face->getStatus();
        if (status == UNKNOWN)
            continue;
        for (csgVertex* corner : {face->getA(), face->getB(), face->getC()})
            if (corner->status == UNKNOWN)
                corner->mark(status);
    }
    // A sliver takes its side from its corners where they have one; its own
    // ray decides only for itself and is never spread.
    for (csgPolygon* face : slivers)
        if (!face->simpleClassify())
            face->rayTraceClassify(other, rays);
}

// Spreading a face's side over its neighbours trusts the cut to enclose every
// region. Where the two solids' cuts nearly meet an edge of this solid, the
// edge can come out unbroken although the other surface crosses it, and then
// one ray's answer leaks over the whole solid. So every face that reaches
// into the other solid's bound asks its own ray; its neighbours' answer
// stands only where the ray cannot tell (it grazes the face it meets).
void csgObject::recheckNearFaces(const csgObject* other, const std::vector<csgPolygon*>& faces,
                                 const csgRayTarget* rays, const std::vector<int>& answers) {
    if (other->bound)
        recheckFaces(other, faces, rays, answers, other->bound.get());
}

void csgObject::recheckFaces(const csgObject* other, const std::vector<csgPolygon*>& faces,
                             const csgRayTarget* rays, const std::vector<int>& answers,
                             const csgBound* reach) {
    for (size_t k = 0; k < faces.size(); ++k) {
        csgPolygon* face = faces[k];
        if ((reach && !face->getBound()->overlap(reach)) || face->isSliver())
            continue;
        bool nudged = false;
        const int answer = answers[k] != NO_CLEAN_RAY ? answers[k] : face->rayAnswer(other, rays, &nudged);
        if (answer != UNKNOWN)
            face->setStatus(answer);
    }
}

csgPolygon* csgObject::copyFace(const csgPolygon* src) {
    if (groups.empty())
        return nullptr;
    csgVertex* corner[3];
    const csgVertex* from[3] = {src->getA(), src->getB(), src->getC()};
    for (int k = 0; k < 3; ++k) {
        const csgVertex probe(from[k]->position, from[k]->status);
        if (csgVertex* found = findVertex(&probe)) {
            corner[k] = found;
        } else {
            corner[k] = vertexPool.make(from[k]->position, from[k]->status);
            addVertex(corner[k]);
        }
    }
    // A piece that a break kept however small is copied alike, or the wall
    // of the hole would miss it.
    if (pieceKind(corner[0], corner[1], corner[2]) != PIECE_KEPT)
        return addFaceUV(groups[0].get(), corner[0], corner[1], corner[2], src->getUvA(), src->getUvB(),
                         src->getUvC());
    return addPieceUV(groups[0].get(), corner[0], corner[1], corner[2], src->getUvA(), src->getUvB(),
                      src->getUvC());
}

void csgObject::subtract(csgObject* other, StitchReach reach) {
    const uint32_t t0 = now();
    recordingCut = true;
    stitchReach = reach;
    debugLog("Before split!!!!!!!!!!!!!!\n");
    splitFaces(other);
    debugLog("After first split!!!!!!!!!!!!!!\n");
    if (!crossesItself)
        other->splitFaces(this);
    debugLog("After second split!!!!!!!!!!!!!!\n");
    const bool whole = reach == StitchReach::WHOLE_SOLID;
    const std::vector<csgPolygon*> near = whole ? allFaces() : facesRoundCrater(other);
    // A surface that passes through itself has no inside to take away: the
    // faces broken so far stay, covering what they covered, and are mended.
    if (!crossesItself && !other->crossesItself) {
        // The crater does not change while this solid's faces ask it.
        const std::unique_ptr<csgRayTarget> rays = layOutForRays(other);
        std::vector<int> answers;
        classifyFaceList(other, near, !whole, rays.get(), &answers);
        recheckNearFaces(other, near, rays.get(), answers);
        other->classifyFaces(this);
        removeClassifiedFaces(near);
        copyInsideFaces(other);
    }
    mendSurface();
    recordingCut = false;
    const std::vector<csgVertex*> reshade = verticesToReshade();
    releaseCutCorners();
    if (whole)
        resetAfterDifference();
    else
        resetRoundCrater(other);
    const long elapsed = static_cast<long>(now() - t0);
    if (reach == StitchReach::WHOLE_SOLID) {
        computeVertexNormals();
        buildArrays();
    } else {
        for (csgVertex* v : reshade)
            v->computeNormal();
        updateArrays(reshade);
    }
    debugLog(" csgObject: Needed time for CSG boolean Operation %ld \n", elapsed);
}

// Faces are taken out of their groups in one pass per group, keeping the
// order of the rest; a group's pass starts at its first emptied slot, so the
// faces before the crater's are not read.
void csgObject::removeClassifiedFaces(const std::vector<csgPolygon*>& faces) {
    std::vector<csgPolygon**> slots;
    std::vector<size_t> firstEmptied(groups.size(), SIZE_MAX);
    for (csgPolygon* face : faces) {
        if (face->getStatus() != INSIDE && face->getStatus() != SAME)
            continue;
        const size_t g = face->getGroupNumber();
        csgFaceGroup* group = groups[g].get();
        const auto at =
            std::lower_bound(group->begin(), group->end(), face->getOrderKey(),
                             [](const csgPolygon* f, std::uint64_t k) { return f->getOrderKey() < k; });
        slots.push_back(&*at);
        firstEmptied[g] = std::min(firstEmptied[g], static_cast<size_t>(at - group->begin()));
    }
    for (csgPolygon** slot : slots)
        removeFace(*slot);
    for (size_t g = 0; g < groups.size(); ++g)
        if (firstEmptied[g] != SIZE_MAX)
            dropEmptySlots(groups[g].get(), firstEmptied[g]);
}

void csgObject::copyInsideFaces(csgObject* other) {
    for (const auto& group : other->groups)
        for (csgPolygon* face : *group)
            if (face->getStatus() == INSIDE) {
                face->invert();
                copyFace(face);
            }
}

// The next crater must start from a clean slate: no adjacency, every vertex
// UNKNOWN. Vertices no face uses any more (corners of removed faces, cut
// points that went with them) are dropped: a stale status on one of them
// would leak into the next classification through findVertex, and over a
// game they would slow every lookup down.
void csgObject::resetAfterDifference() {
    for (const auto& group : groups)
        for (csgPolygon* face : *group)
            face->resetStatus();
    size_t kept = 0;
    for (csgVertex* v : vertices) {
        if (v->faces.empty()) {
            destroyVertex(v);
            continue;
        }
        v->resetAfterDifference();
        vertices[kept++] = v;
    }
    vertices.resize(kept);
    vertexGrid.clear();
    release(&classifiedVertices);
    release(&newVertices);
}

// The same clean slate, set where the difference left its marks: on the faces
// round the crater, the vertices it classified, cut or made.
void csgObject::resetRoundCrater(const csgObject* other) {
    for (csgPolygon* face : facesRoundCrater(other))
        face->resetStatus();
    std::unordered_set<csgVertex*> doomed;
    for (std::vector<csgVertex*>* list : {&classifiedVertices, &newVertices})
        for (csgVertex* v : *list) {
            v->resetAfterDifference();
            if (v->faces.empty())
                doomed.insert(v);
        }
    release(&classifiedVertices);
    release(&newVertices);
    if (doomed.empty())
        return;
    dropVertices(doomed);
}

// Indexed, the vertices' grid numbers grow along the list, so each doomed
// vertex's place is found by halving and the list closes up from the first.
void csgObject::dropVertices(const std::unordered_set<csgVertex*>& doomed) {
    vertexGrid.indexAll(vertices);
    std::vector<size_t> places;
    for (csgVertex* v : doomed) {
        const auto at =
            std::lower_bound(vertices.begin(), vertices.end(), v->gridNumber,
                             [](const csgVertex* p, std::uint64_t n) { return p->gridNumber < n; });
        if (at == vertices.end() || *at != v)
            break;
        places.push_back(static_cast<size_t>(at - vertices.begin()));
    }
    if (places.size() == doomed.size()) {
        std::sort(places.begin(), places.end());
        size_t kept = places.front();
        for (size_t k = 0; k < places.size(); ++k) {
            const size_t end = k + 1 < places.size() ? places[k + 1] : vertices.size();
            for (size_t i = places[k] + 1; i < end; ++i)
                vertices[kept++] = vertices[i];
        }
        vertices.resize(kept);
    } else {
        size_t kept = 0;
        for (csgVertex* v : vertices)
            if (!doomed.count(v))
                vertices[kept++] = v;
        vertices.resize(kept);
    }
    for (csgVertex* v : doomed) {
        vertexGrid.forget(v);
        destroyVertex(v);
    }
}
