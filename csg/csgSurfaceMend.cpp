#include "csg/csgSurfaceMend.h"

#include "csg/csgConstants.h"
#include "csg/csgCrackRefill.h"
#include "csg/csgEdgeCounts.h"
#include "csg/csgMendEdge.h"
#include "csg/csgOpenEdges.h"
#include "csg/csgPiece.h"
#include "csg/csgPolygon.h"
#include "csg/csgSlitFan.h"
#include "csg/csgStrayPatches.h"
#include "csg/csgTexCoord.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace {
// At most this many rounds of stitching. A round breaks a face at one open
// edge only, so a face cracked on all three of its edges takes three rounds;
// the rounds stop early at the first that finds nothing to break.
const int STITCH_ROUNDS = 4;
// Corners of unmatched edges closer than this are one point in all but rounding.
const double WELD_DISTANCE = 10 * CSG_TOLERANCE;
// Faces no wider than this along a crack are slivers the refill may take out:
// four hundredths of a unit, still far below what shows on a piece.
const double MAX_REFILL_WIDTH = 4e-2;
// A sliver no wider than this along a crack covers nothing.
const double MAX_FLAT_WIDTH = 10 * CSG_TOLERANCE;
// The stitch that closes up once the flat slivers have gone breaks the faces
// on either side of the line at each other's points, and where many cut
// points lie on it those breaks can pile up new flat slivers: a few rounds
// take them too.
const int FLAT_SLIVER_ROUNDS = 3;

// The edges used once whose reverse is never used.
csgOpenEdges openEdgesOf(const csgEdgeCounts& edges) {
    csgOpenEdges open;
    edges.forEach([&](const csgEdgeCounts::Entry& e) {
        if (e.count == 1 && !edges.counted(e.to, e.from))
            open.add(e.from, e.to);
    });
    return open;
}

// Whether open edges lead from one end of an edge to the other through points
// lying on it, each farther along than the last, and at least one such point:
// a direct open edge would be the edge itself. Of several edges out of a
// corner, the one to the nearest point ahead is taken.
bool chainAlong(const std::unordered_map<const csgVertex*, std::vector<const csgVertex*>>& openFrom,
                const csgVertex* from, const csgVertex* to) {
    const csgVertex* at = from;
    double reached = 0.0;
    while (true) {
        const auto out = openFrom.find(at);
        if (out == openFrom.end())
            return false;
        const csgVertex* next = nullptr;
        double nearest = 2.0;
        for (const csgVertex* v : out->second) {
            if (v == to) {
                if (at != from)
                    return true;
                continue;
            }
            const double t = alongEdge(v->position, from->position, to->position);
            if (t > reached && t < nearest) {
                nearest = t;
                next = v;
            }
        }
        if (!next)
            return false;
        at = next;
        reached = nearest;
    }
}
} // namespace

size_t csgSurfaceMend::numFaces() const {
    size_t count = 0;
    for (const auto& group : surface.faceGroups())
        count += group->size();
    return count;
}

bool csgSurfaceMend::isNearCut(const csgVertex* v) const {
    return surface.wholeSolid() || v->cutCorner;
}

// In group order, as the mends have always visited them: the order decides
// which of two doubled faces stays and where new pieces land.
std::vector<csgSurfaceMend::FacePlace> csgSurfaceMend::facesNearCut() const {
    if (nearCutAt == changes)
        return nearCut;
    nearCut = placesNearCut();
    nearCutAt = changes;
    return nearCut;
}

std::vector<csgSurfaceMend::FacePlace> csgSurfaceMend::placesNearCut() const {
    std::vector<FacePlace> places;
    if (surface.wholeSolid()) {
        places.reserve(numFaces());
        for (const auto& group : surface.faceGroups())
            for (size_t i = 0; i < group->size(); ++i)
                places.push_back({group.get(), i});
        return places;
    }
    // Round the cut, each face's place is found from its order key: the
    // groups are sorted by it. A face met at several corners is listed once
    // the keys are in order.
    std::vector<std::pair<std::uint64_t, const csgPolygon*>> keyed;
    for (const csgVertex* v : surface.cutCorners())
        for (const csgPolygon* f : v->faces)
            keyed.push_back({f->getOrderKey(), f});
    std::sort(keyed.begin(), keyed.end());
    keyed.erase(std::unique(keyed.begin(), keyed.end()), keyed.end());
    places.reserve(keyed.size());
    for (const auto& entry : keyed) {
        csgFaceGroup* group = surface.faceGroups()[entry.second->getGroupNumber()].get();
        const auto at =
            std::lower_bound(group->begin(), group->end(), entry.first,
                             [](const csgPolygon* f, std::uint64_t k) { return f->getOrderKey() < k; });
        if (at != group->end() && *at == entry.second)
            places.push_back({group, static_cast<size_t>(at - group->begin())});
    }
    return places;
}

csgEdgeCounts csgSurfaceMend::edgesRoundCut(const std::vector<FacePlace>& places) const {
    return csgEdgeCounts(places, [this](const csgVertex* v) { return isNearCut(v); });
}

std::vector<const csgPolygon*> csgSurfaceMend::facesAt(const std::vector<FacePlace>& places) {
    std::vector<const csgPolygon*> faces;
    faces.reserve(places.size());
    for (const FacePlace& place : places)
        faces.push_back(place.face());
    return faces;
}

void csgSurfaceMend::removeFaceAt(const std::vector<FacePlace>& places, size_t i,
                                  std::vector<const csgPolygon*>* faces) {
    removeFace(places[i].face());
    (*faces)[i] = nullptr;
}

void csgSurfaceMend::addSlitPiece(csgVertex* a, csgVertex* b, csgVertex* c) {
    const Vector2d none(0.0, 0.0);
    addPiece(surface.faceGroups()[0].get(), a, b, c, none, none, none);
}

void csgSurfaceMend::removeFace(csgPolygon*& slot) {
    ++changes;
    surface.removeFace(slot);
}

void csgSurfaceMend::addPiece(csgFaceGroup* group, csgVertex* a, csgVertex* b, csgVertex* c,
                              const Vector2d& uvA, const Vector2d& uvB, const Vector2d& uvC) {
    ++changes;
    surface.addPiece(group, a, b, c, uvA, uvB, uvC);
}

void csgSurfaceMend::markCut(csgVertex* v) {
    ++changes;
    surface.markCut(v);
}

void csgSurfaceMend::dropEmptySlotsOf(const std::vector<FacePlace>& places) {
    ++changes;
    csgFaceGroup* last = nullptr;
    for (const FacePlace& place : places) {
        if (place.group == last)
            continue;
        last = place.group;
        dropEmptySlots(last);
    }
}

bool csgSurfaceMend::stitchRound() {
    const std::vector<FacePlace> places = facesNearCut();
    const csgEdgeCounts edges = edgesRoundCut(places);
    // The corners of the open edges, each once, in a fixed order.
    std::vector<csgVertex*> ends;
    edges.forEach([&](const csgEdgeCounts::Entry& e) {
        if (!edges.counted(e.to, e.from)) {
            ends.push_back(const_cast<csgVertex*>(e.from));
            ends.push_back(const_cast<csgVertex*>(e.to));
        }
    });
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    if (ends.empty()) {
        settledAt = changes;
        overusedWhenSettled = edges.any([](const csgEdgeCounts::Entry& e) { return e.count > 1; });
        return false;
    }
    return breakOpenEdges(places, edges, ends, CSG_TOLERANCE);
}

// A chain of cut points a little over the tolerance off a face's open edge
// is not on it for the stitch, and where the faces beside the chain cover it
// twice one way and once the other, no slit fill can take the crack either.
// So, last, the open edges are broken at the crack's corners within the weld
// distance of them: the pieces over the chain are then the turned-over twins
// of the faces covering it the other way.
bool csgSurfaceMend::stitchCrackCorners() {
    const std::vector<FacePlace> places = facesNearCut();
    const csgEdgeCounts edges = edgesRoundCut(places);
    const std::unordered_set<const csgVertex*> crack = edges.crackCorners();
    std::vector<csgVertex*> corners;
    for (const csgVertex* v : crack)
        corners.push_back(const_cast<csgVertex*>(v));
    std::sort(corners.begin(), corners.end());
    return breakOpenEdges(places, edges, corners, WELD_DISTANCE);
}

// Breaks each face round the cut at the points lying within reach on one of
// its open edges, the first such edge it has, with a fan from its opposite
// corner, unless one of the pieces would be no face at all.
bool csgSurfaceMend::breakOpenEdges(const std::vector<FacePlace>& places, const csgEdgeCounts& edges,
                                    const std::vector<csgVertex*>& points, double reach) {
    const auto open = [&edges](const csgVertex* from, const csgVertex* to) {
        return edges.counted(from, to) && !edges.counted(to, from);
    };
    bool changed = false;
    for (const FacePlace& place : places) {
        csgPolygon* f = place.face();
        csgVertex* corner[3] = {f->getA(), f->getB(), f->getC()};
        const Vector2d uv[3] = {f->getUvA(), f->getUvB(), f->getUvC()};
        for (int k = 0; k < 3; ++k) {
            csgVertex* from = corner[k];
            csgVertex* to = corner[(k + 1) % 3];
            if (!open(from, to))
                continue;
            csgVertex* apex = corner[(k + 2) % 3];
            std::vector<std::pair<double, csgVertex*>> onEdge;
            for (csgVertex* v : points) {
                if (v == from || v == to || v == apex)
                    continue;
                const double t = alongEdge(v->position, from->position, to->position, reach);
                if (t > 0.0)
                    onEdge.push_back({t, v});
            }
            if (onEdge.empty())
                continue;
            std::sort(onEdge.begin(), onEdge.end());
            onEdge.push_back({1.0, to});
            bool sound = true;
            const csgVertex* previous = from;
            for (const auto& point : onEdge) {
                sound = sound && pieceKind(previous, point.second, apex) == PIECE_KEPT;
                previous = point.second;
            }
            if (!sound)
                continue;
            const Vector2d& apexUv = uv[(k + 2) % 3];
            csgVertex* last = from;
            Vector2d lastUv = uv[k];
            for (const auto& point : onEdge) {
                const Vector2d pointUv =
                    point.second == to ? uv[(k + 1) % 3] : interpolateTexCoord(f, point.second->position);
                addPiece(place.group, last, point.second, apex, lastUv, pointUv, apexUv);
                last = point.second;
                lastUv = pointUv;
            }
            removeFace(place.face());
            changed = true;
            break;
        }
    }
    if (changed)
        dropEmptySlotsOf(places);
    return changed;
}

// A face of one solid and the turned-over copy of a face of the other that
// lies on it (both kept where the two judged "on the surface" differently)
// form a fin of no volume. The pair is no surface at all and goes. A face
// that a chain of breaks near the tolerance made twice is kept once.
void csgSurfaceMend::dropDoubledFaces() {
    const std::vector<FacePlace> places = facesNearCut();
    // Faces with the same three corners, in any order, lie next to each
    // other once sorted by their corners; each run keeps the faces' order.
    struct Corners {
        std::array<const csgVertex*, 3> key;
        size_t place;
        bool operator<(const Corners& o) const { return key != o.key ? key < o.key : place < o.place; }
    };
    std::vector<Corners> byCorners;
    byCorners.reserve(places.size());
    for (size_t i = 0; i < places.size(); ++i) {
        const csgPolygon* f = places[i].face();
        Corners c{{f->getA(), f->getB(), f->getC()}, i};
        std::sort(c.key.begin(), c.key.end());
        byCorners.push_back(c);
    }
    std::sort(byCorners.begin(), byCorners.end());
    bool dropped = false;
    for (size_t first = 0, last = 0; first < byCorners.size(); first = last) {
        while (last < byCorners.size() && byCorners[last].key == byCorners[first].key)
            ++last;
        for (size_t p = first; p < last; ++p)
            for (size_t q = p + 1; q < last; ++q) {
                csgPolygon*& f = places[byCorners[p].place].face();
                csgPolygon*& g = places[byCorners[q].place].face();
                if (!f || !g)
                    continue;
                const bool twin = sameCorners(f, g, false);
                if (!twin && !sameCorners(f, g, true))
                    continue;
                removeFace(g);
                if (!twin) {
                    removeFace(f);
                }
                dropped = true;
            }
    }
    if (dropped)
        dropEmptySlotsOf(places);
}

// Where the two solids' cuts nearly meet a corner or each other, the cut
// points of one crossing can come out as a cluster of vertices a few
// tolerances apart, each found by a different face: the surface then has a
// hole or a fold of that size. The corners of the edges that are not matched
// once by their reverse are welded together when they lie that close, which
// collapses the hole or the fold; the faces it flattens go. Vertices of the
// closed surface around are left alone.
bool csgSurfaceMend::weldCrackCorners() {
    const std::vector<FacePlace> places = facesNearCut();
    const csgEdgeCounts edges = edgesRoundCut(places);
    const std::unordered_set<const csgVertex*> loose = edges.crackCorners();
    if (loose.empty())
        return false;
    // In vertex-list order, so the same solid always welds the same way.
    std::vector<csgVertex*> order;
    for (csgVertex* v : surface.vertexList())
        if (loose.count(v))
            order.push_back(v);
    std::unordered_map<csgVertex*, csgVertex*> weldTo;
    for (size_t i = 0; i < order.size(); ++i) {
        if (weldTo.count(order[i]))
            continue;
        for (size_t j = i + 1; j < order.size(); ++j)
            if (!weldTo.count(order[j]) &&
                (order[j]->position - order[i]->position).length() < WELD_DISTANCE) {
                weldTo[order[j]] = order[i];
                // A cut point stays one, whichever of the cluster is kept.
                if (order[j]->status == BOUNDARY)
                    order[i]->status = BOUNDARY;
            }
    }
    if (weldTo.empty())
        return false;
    // A welded corner may lie just off the cut; all its faces move with it.
    for (const auto& entry : weldTo)
        markCut(entry.first);
    const std::vector<FacePlace> moved = facesNearCut();
    auto target = [&weldTo](csgVertex* v) {
        const auto found = weldTo.find(v);
        return found == weldTo.end() ? v : found->second;
    };
    for (const FacePlace& place : moved) {
        csgPolygon* f = place.face();
        csgVertex* a = target(f->getA());
        csgVertex* b = target(f->getB());
        csgVertex* c = target(f->getC());
        if (a == f->getA() && b == f->getB() && c == f->getC())
            continue;
        if (pieceKind(a, b, c) == PIECE_KEPT)
            addPiece(place.group, a, b, c, f->getUvA(), f->getUvB(), f->getUvC());
        removeFace(place.face());
    }
    dropEmptySlotsOf(moved);
    return true;
}

// A sliver that one side of a near-miss kept while the other side covered the
// same strip already lies over the surface like a flap: each of its edges is
// used more often than its reverse. Taking it away leaves the strip covered once.
bool csgSurfaceMend::dropFlaps() {
    const std::vector<FacePlace> places = facesNearCut();
    const csgEdgeCounts edges = edgesRoundCut(places);
    return dropFacesWhere(places, [&edges](const csgPolygon* f) {
        const csgVertex* corner[3] = {f->getA(), f->getB(), f->getC()};
        for (int k = 0; k < 3; ++k)
            if (!edges.overused(corner[k], corner[(k + 1) % 3]))
                return false;
        return true;
    });
}

bool csgSurfaceMend::dropFacesWhere(const std::vector<FacePlace>& places,
                                    const std::function<bool(const csgPolygon*)>& doomed) {
    bool dropped = false;
    for (const FacePlace& place : places) {
        csgPolygon*& f = place.face();
        if (!doomed(f))
            continue;
        removeFace(f);
        dropped = true;
    }
    if (dropped)
        dropEmptySlotsOf(places);
    return dropped;
}

// The opposite near-miss: a strip that neither side covered. Its unmatched
// edges run round it once; a thin enough loop is closed with a fan over it.
void csgSurfaceMend::fillSlits(size_t maxCorners) {
    fanLoops(maxCorners,
             [](const std::vector<csgVertex*>& loop, const std::vector<const csgPolygon*>& faces,
                const EdgeCount& count) -> std::optional<LoopFan> {
                 // The first corner whose fan closes the loop. Where none does,
                 // the fan from the loop's first corner is laid whole, for the
                 // passes after this one to take on.
                 const size_t apex = csgSlitFan::closingCorner(loop, faces, count);
                 const bool closing = apex < loop.size();
                 csgSlitFan fan(loop, closing ? apex : 0, faces);
                 // A wider loop is closed only by a fan that closes it: one
                 // that runs round a face left hanging by one edge over a
                 // slit, taking that face away, or a long strip no wider than
                 // a sliver. Three open edges round a hole are a face lost,
                 // and the one piece over them is it; so are three with a
                 // cluster of cut points at a corner, and the fan over them is.
                 if (loopArea(loop) > MAX_SLIT_AREA &&
                     !(closing && (longEdgesOf(loop) <= 3 || fan.laysLittle(loop, faces))))
                     return std::nullopt;
                 return LoopFan{std::move(fan), !closing};
             });
}

// A face lost where both solids' cut points lie on its edges leaves a hole
// whose loop has a corner for each of them, lying on its sides: neither a
// slit, nor three open edges round a hole. The fan laid over it is the first
// that closes it without a piece along a side, which would have no normal.
void csgSurfaceMend::fillLostFaces() {
    fanLoops(MAX_CHAIN_SLIT_CORNERS,
             [](const std::vector<csgVertex*>& loop, const std::vector<const csgPolygon*>& faces,
                const EdgeCount& count) -> std::optional<LoopFan> {
                 if (turningCornersOf(loop) > 3)
                     return std::nullopt;
                 for (size_t apex = 0; apex < loop.size(); ++apex) {
                     csgSlitFan fan(loop, apex, faces);
                     if (fan.closes(count, faces) && !fan.laysFlatPiece())
                         return LoopFan{std::move(fan), false};
                 }
                 return std::nullopt;
             });
}

// The fans go into the first group, so a surface without one is left alone.
void csgSurfaceMend::fanLoops(size_t maxCorners, const FanChoice& choose) {
    if (surface.faceGroups().empty())
        return;
    const std::vector<FacePlace> places = facesNearCut();
    const csgEdgeCounts edges = edgesRoundCut(places);
    std::vector<const csgPolygon*> faces = facesAt(places);
    const EdgeCount count = [&edges](const csgDirectedEdge& e) { return edges.countOf(e.first, e.second); };
    bool dropped = false;
    for (const std::vector<csgVertex*>& loop : openEdgesOf(edges).loops(surface.vertexList(), maxCorners)) {
        const std::optional<LoopFan> chosen = choose(loop, faces, count);
        if (!chosen)
            continue;
        dropped |= chosen->fan.lay(
            chosen->whole, [&](size_t i) { removeFaceAt(places, i, &faces); },
            [this](csgVertex* a, csgVertex* b, csgVertex* c) { addSlitPiece(a, b, c); });
    }
    if (dropped)
        dropEmptySlotsOf(places);
}

// Where the cuts of many crossings meet along one line, both sides can leave
// a pile of slivers with no width on it, lying over each other, with all
// their corners (or, in the last rounds, two) on the crack. They cover
// nothing: without them, the faces on either side have their edges along the
// line broken at different points, which the stitch then breaks alike.
bool csgSurfaceMend::dropFlatSlivers(int cornersOnCrack) {
    const std::vector<FacePlace> places = facesNearCut();
    const csgEdgeCounts edges = edgesRoundCut(places);
    const std::unordered_set<const csgVertex*> crack = edges.crackCorners();
    return dropFacesWhere(places, [&crack, cornersOnCrack](const csgPolygon* f) {
        const int on =
            static_cast<int>(crack.count(f->getA()) + crack.count(f->getB()) + crack.count(f->getC()));
        return on >= cornersOnCrack && widthOf(f) <= MAX_FLAT_WIDTH;
    });
}

// Where a crack is still left after every other mend, the slivers along it
// (faces with two corners on its edges, none wider than MAX_REFILL_WIDTH) are
// taken out, as few of the thinnest as close it, and the loops of open edges
// they leave are fanned over. A near miss can leave a cluster of slivers
// from both sides lying over each other round a few cut points, or a sliver
// too long for a stray patch; the mend is made only where it leaves every
// edge there used once each way.
bool csgSurfaceMend::refillCrack() {
    const std::vector<FacePlace> places = facesNearCut();
    const csgEdgeCounts edges = edgesRoundCut(places);
    std::vector<const csgPolygon*> faces = facesAt(places);
    const std::unordered_set<const csgVertex*> crack = edges.crackCorners();
    std::vector<std::pair<double, size_t>> thin;
    for (size_t i = 0; i < faces.size(); ++i) {
        const std::array<csgDirectedEdge, 3> three = edgesOf(faces[i]);
        const size_t onCrack =
            crack.count(faces[i]->getA()) + crack.count(faces[i]->getB()) + crack.count(faces[i]->getC());
        const double width = widthOf(faces[i]);
        if (onCrack >= 2 && width <= MAX_REFILL_WIDTH &&
            std::all_of(three.begin(), three.end(),
                        [&edges](const csgDirectedEdge& e) { return edges.counted(e.first, e.second); }))
            thin.push_back({width, i});
    }
    std::sort(thin.begin(), thin.end());
    for (const std::vector<size_t>& slivers : csgCrackRefill::sliverSets(thin)) {
        csgCrackRefill refill(edges, faces, surface.vertexList());
        if (!refill.closesWithout(slivers))
            continue;
        for (size_t i : slivers)
            removeFace(places[i].face());
        for (const csgSlitFan& fan : refill.fans())
            fan.lay(
                false, [&](size_t i) { removeFaceAt(places, i, &faces); },
                [this](csgVertex* a, csgVertex* b, csgVertex* c) { addSlitPiece(a, b, c); });
        dropEmptySlotsOf(places);
        return true;
    }
    return false;
}

// A face whose edges are each either open or run along, the same way, by a
// chain of open edges through points on it lies where the surface beyond the
// chains has a hole: with the face counted, the faces beyond its edges are
// matched, and the chains along them are open, but no point of a chain lies
// on an open edge for the stitch to break. Without the face, the faces beyond
// have their edges open along the chains, and the stitch closes them.
bool csgSurfaceMend::dropFacesOverChains() {
    const std::vector<FacePlace> places = facesNearCut();
    const csgEdgeCounts edges = edgesRoundCut(places);
    std::unordered_map<const csgVertex*, std::vector<const csgVertex*>> openFrom;
    edges.forEach([&](const csgEdgeCounts::Entry& e) {
        if (!edges.counted(e.to, e.from))
            openFrom[e.from].push_back(e.to);
    });
    if (openFrom.empty())
        return false;
    return dropFacesWhere(places, [&](const csgPolygon* f) {
        bool chained = false;
        for (const csgDirectedEdge& e : edgesOf(f)) {
            if (edges.counted(e.first, e.second) && !edges.counted(e.second, e.first))
                continue;
            if (!chainAlong(openFrom, e.first, e.second))
                return false;
            chained = true;
        }
        return chained;
    });
}

bool csgSurfaceMend::dropStrayPatches(csgStrayPatches::Kind kind) {
    const std::vector<FacePlace> places = facesNearCut();
    const csgEdgeCounts edges = edgesRoundCut(places);
    std::vector<const csgPolygon*> faces = facesAt(places);
    csgStrayPatches stray(faces, edges, kind);
    bool dropped = false;
    for (std::vector<size_t> patch = stray.next(); !patch.empty(); patch = stray.next()) {
        for (size_t i : patch)
            removeFace(places[i].face());
        dropped = true;
    }
    if (dropped)
        dropEmptySlotsOf(places);
    return dropped;
}

void csgSurfaceMend::stitchCracks() {
    dropDoubledFaces();
    stitchRounds();
    // The coarser mends run only where the fine ones left a crack.
    if (!hasLooseEdges())
        return;
    // A face the stitch broke can lay a piece on another face turned over.
    dropDoubledFaces();
    if (weldCrackCorners()) {
        dropDoubledFaces();
        stitchRounds();
    }
    if (dropFlaps())
        dropDoubledFaces();
    if (hasLooseEdges())
        fillSlits();
    if (hasLooseEdges())
        dropStrayPatches(csgStrayPatches::Kind::SMALL);
    if (hasLooseEdges())
        refillCrack();
    // Then patches that leave an edge open where the stitch can close it.
    // A face broken there can lay a piece on another face turned over.
    if (hasLooseEdges() && dropStrayPatches(csgStrayPatches::Kind::OPENING))
        stitchAgain();
    flatSliverRounds(3);
    // The stitch after the flat slivers can leave a slit of its own, and a
    // slit along a chain of cut points a little over the tolerance off a
    // face's edge, which the stitch does not break, has a corner for each.
    if (hasLooseEdges())
        fillSlits(MAX_CHAIN_SLIT_CORNERS);
    // Then faces lying over the same ground both ways round, however large.
    if (hasLooseEdges() && dropStrayPatches(csgStrayPatches::Kind::FLAT_COVER))
        stitchAgain();
    // Then a fan of slivers with no width along a line of cut points, run
    // from a corner on the line beyond the crack (where the line leaves the
    // face): that corner's edges are matched, so it is not on the crack and
    // the fan stays over the slit between the cut points. So slivers with
    // two corners on the crack go too; the stitch after them can leave a
    // slit of its own.
    flatSliverRounds(2);
    if (hasLooseEdges())
        fillSlits(MAX_CHAIN_SLIT_CORNERS);
    // Then, where a chain of cut points a little off an open edge is
    // covered twice one way and once the other, the edge is broken at them.
    if (hasLooseEdges() && stitchCrackCorners()) {
        dropDoubledFaces();
        stitchRounds();
    }
    // Last, a flat cover closed in itself, a pillow of no volume joined to the
    // surface by an edge it leaves used twice each way.
    if (hasLooseEdges())
        dropStrayPatches(csgStrayPatches::Kind::FLAT_PILLOW);
    // Last of all, a flat sheet hanging off the surface past an edge where
    // the surface turns, however large: it bounds nothing.
    if (hasLooseEdges())
        dropStrayPatches(csgStrayPatches::Kind::HANGING_SHEET);
    // And then a face left standing in a hole, along whose edges the rim of
    // the hole runs the same way.
    if (hasLooseEdges() && dropFacesOverChains())
        stitchAgain();
    // After all, a face lost with cut points on its edges, however large.
    if (hasLooseEdges())
        fillLostFaces();
}

// The stitch after the slivers have gone can pile up new ones along their
// line, so they are taken a few rounds while a crack is left.
void csgSurfaceMend::flatSliverRounds(int cornersOnCrack) {
    for (int round = 0; round < FLAT_SLIVER_ROUNDS && hasLooseEdges() && dropFlatSlivers(cornersOnCrack);
         ++round)
        stitchAgain();
}

void csgSurfaceMend::stitchAgain() {
    stitchRounds();
    dropDoubledFaces();
}

void csgSurfaceMend::stitchRounds() {
    for (int round = 0; round < STITCH_ROUNDS; ++round)
        if (!stitchRound())
            return;
}

// A directed edge used twice, or one without its reverse.
bool csgSurfaceMend::hasLooseEdges() const {
    if (settledAt == changes)
        return overusedWhenSettled;
    const csgEdgeCounts edges = edgesRoundCut(facesNearCut());
    return edges.any(
        [&edges](const csgEdgeCounts::Entry& e) { return e.count > 1 || !edges.counted(e.to, e.from); });
}
