#include "csg/csgSurfaceMend.h"

#include "csg/csgConstants.h"
#include "csg/csgPiece.h"
#include "csg/csgPolygon.h"
#include "csg/csgTexCoord.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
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
// The largest hole closed as a slit: a few corners, an area no crater wall has.
const size_t MAX_SLIT_CORNERS = 9;
const double MAX_SLIT_AREA = 1e-3;
// The largest stray patch taken away: a few slivers along a crater's wall,
// each a few units long, can cover ten times what a slit may.
const double MAX_PATCH_AREA = 1e-2;
// A strip of open edges no wider than this is a slit however long it is: a
// hundredth of a unit, far below what shows on a piece.
const double MAX_SLIVER_WIDTH = 1e-2;
// Faces no wider than this along a crack are slivers the refill may take out:
// three hundredths of a unit, still far below what shows on a piece.
const double MAX_REFILL_WIDTH = 3e-2;
// Every choice among this many of the thinnest is tried; 63 at most.
const size_t MAX_SLIVER_CHOICE = 6;
// A sliver no wider than this along a crack covers nothing.
const double MAX_FLAT_WIDTH = 10 * CSG_TOLERANCE;
// An open loop's edges shorter than this run round a cluster of cut points
// that came out a little apart, not round a face.
const double MAX_CLUSTER_EDGE = 1e-3;

// The parameter along from -> to of a point lying on the edge within the
// tolerance, strictly between its ends; negative when it does not.
double alongEdge(const Vector3d& p, const Vector3d& from, const Vector3d& to) {
    const Vector3d run = to - from;
    const double lengthSquared = run.dot(run);
    if (!(lengthSquared > 0.0))
        return -1.0;
    const double t = (p - from).dot(run) / lengthSquared;
    if (t <= 0.0 || t >= 1.0)
        return -1.0;
    if ((p - (from + run * t)).length() >= CSG_TOLERANCE)
        return -1.0;
    return t;
}
// The same three corners in the same turning sense, or in the other one.
bool sameCorners(const csgPolygon* f, const csgVertex* a, const csgVertex* b, const csgVertex* c,
                 bool turned) {
    const csgVertex* fc[3] = {f->getA(), f->getB(), f->getC()};
    const int step = turned ? 2 : 1;
    for (int k = 0; k < 3; ++k)
        if (a == fc[k] && b == fc[(k + step) % 3] && c == fc[(k + 2 * step) % 3])
            return true;
    return false;
}
bool sameCorners(const csgPolygon* f, const csgPolygon* g, bool turned) {
    return sameCorners(f, g->getA(), g->getB(), g->getC(), turned);
}

typedef std::pair<const csgVertex*, const csgVertex*> DirectedEdge;

std::array<DirectedEdge, 3> edgesOf(const csgVertex* a, const csgVertex* b, const csgVertex* c) {
    return {{{a, b}, {b, c}, {c, a}}};
}
std::array<DirectedEdge, 3> edgesOf(const csgPolygon* f) {
    return edgesOf(f->getA(), f->getB(), f->getC());
}

DirectedEdge reversed(const DirectedEdge& e) {
    return {e.second, e.first};
}

// How much an edge's count changes by, where the changes are kept by edge.
int changeOf(const std::map<DirectedEdge, int>& change, const DirectedEdge& e) {
    const auto c = change.find(e);
    return c == change.end() ? 0 : c->second;
}

// How often each directed edge round the cut is used by a face. An edge away
// from the cut is not in the table and counts as matched by its reverse.
// The table is one flat array probed in a row: the mends count some thousand
// edges a round, and a node per edge was most of a round's cost.
class EdgeCounts {
public:
    struct Entry {
        const csgVertex* from;
        const csgVertex* to;
        int count;
    };

    template <typename Places, typename NearCut> EdgeCounts(const Places& places, NearCut nearCut) {
        size_t room = 16;
        while (room < 6 * places.size())
            room *= 2;
        slots.assign(room, Entry{nullptr, nullptr, 0});
        for (const auto& place : places) {
            const csgPolygon* f = place.face();
            const csgVertex* corner[3] = {f->getA(), f->getB(), f->getC()};
            for (int k = 0; k < 3; ++k) {
                const csgVertex* from = corner[k];
                const csgVertex* to = corner[(k + 1) % 3];
                if (nearCut(from) || nearCut(to))
                    ++slotOf(from, to).count;
            }
        }
    }
    bool counted(const csgVertex* from, const csgVertex* to) const { return countOf(from, to) != 0; }
    int countOf(const csgVertex* from, const csgVertex* to) const {
        for (size_t i = firstSlot(from, to);; i = (i + 1) & (slots.size() - 1)) {
            const Entry& e = slots[i];
            if (e.count == 0)
                return 0;
            if (e.from == from && e.to == to)
                return e.count;
        }
    }
    // Used more often than its reverse; never for an edge away from the cut.
    bool overused(const csgVertex* from, const csgVertex* to) const {
        return counted(from, to) && countOf(from, to) > countOf(to, from);
    }
    // Each counted edge once, in no particular order.
    template <typename Visit> void forEach(Visit visit) const {
        for (const Entry& e : slots)
            if (e.count != 0)
                visit(e);
    }
    template <typename Test> bool any(Test test) const {
        for (const Entry& e : slots)
            if (e.count != 0 && test(e))
                return true;
        return false;
    }

private:
    // Vertices sit at aligned addresses, so the low bits of a pointer say
    // nothing: both are mixed through every bit before a slot is chosen.
    size_t firstSlot(const csgVertex* from, const csgVertex* to) const {
        std::uint64_t x = reinterpret_cast<std::uintptr_t>(from) * 0x9e3779b97f4a7c15ull;
        x ^= reinterpret_cast<std::uintptr_t>(to);
        x ^= x >> 29;
        x *= 0xbf58476d1ce4e5b9ull;
        x ^= x >> 32;
        return static_cast<size_t>(x) & (slots.size() - 1);
    }
    // An edge's entry, made with a count of zero when it is new: the table
    // holds at most a third of its slots, so a free one is always found.
    Entry& slotOf(const csgVertex* from, const csgVertex* to) {
        for (size_t i = firstSlot(from, to);; i = (i + 1) & (slots.size() - 1)) {
            Entry& e = slots[i];
            if (e.count == 0) {
                e.from = from;
                e.to = to;
                return e;
            }
            if (e.from == from && e.to == to)
                return e;
        }
    }

    std::vector<Entry> slots;
};

// The corners of the edges not matched once by their reverse.
std::unordered_set<const csgVertex*> crackCorners(const EdgeCounts& edges) {
    std::unordered_set<const csgVertex*> crack;
    edges.forEach([&](const EdgeCounts::Entry& e) {
        if (e.count > 1 || e.count != edges.countOf(e.to, e.from)) {
            crack.insert(e.from);
            crack.insert(e.to);
        }
    });
    return crack;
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
    const EdgeCounts edges(places, [this](const csgVertex* v) { return isNearCut(v); });
    const auto open = [&edges](const csgVertex* from, const csgVertex* to) {
        return edges.counted(from, to) && !edges.counted(to, from);
    };
    // The corners of the open edges, each once, in a fixed order.
    std::vector<csgVertex*> ends;
    edges.forEach([&](const EdgeCounts::Entry& e) {
        if (open(e.from, e.to)) {
            ends.push_back(const_cast<csgVertex*>(e.from));
            ends.push_back(const_cast<csgVertex*>(e.to));
        }
    });
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    if (ends.empty()) {
        settledAt = changes;
        overusedWhenSettled = edges.any([](const EdgeCounts::Entry& e) { return e.count > 1; });
        return false;
    }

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
            for (csgVertex* v : ends) {
                if (v == from || v == to || v == apex)
                    continue;
                const double t = alongEdge(v->position, from->position, to->position);
                if (t > 0.0)
                    onEdge.push_back({t, v});
            }
            if (onEdge.empty())
                continue;
            std::sort(onEdge.begin(), onEdge.end());
            onEdge.push_back({1.0, to});
            // A fan from the opposite corner over the points on the edge,
            // unless one of its pieces would be no face at all.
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
    const EdgeCounts edges(places, [this](const csgVertex* v) { return isNearCut(v); });
    const std::unordered_set<const csgVertex*> loose = crackCorners(edges);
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
    const EdgeCounts edges(places, [this](const csgVertex* v) { return isNearCut(v); });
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

namespace {
// Twice the area over the longest edge: how far the face reaches across it.
double widthOf(const csgPolygon* f) {
    const Vector3d& a = f->getA()->position;
    const Vector3d& b = f->getB()->position;
    const Vector3d& c = f->getC()->position;
    const double longest = std::max({(b - a).length(), (c - b).length(), (a - c).length()});
    return longest > 0.0 ? 2.0 * f->getArea() / longest : 0.0;
}

// A fan over a slit's loop from one of its corners. A loop can run past both
// ends of an edge the surface already has, round a sliver that lies along
// the slit: a fan with a diagonal there would use that edge twice, unless the
// piece beside the diagonal is the sliver turned over, and then the sliver
// goes instead of the piece being added.
class SlitFan {
public:
    struct Piece {
        csgVertex* corner[3];
        size_t twin; // the place of the face it lies on turned over, or NONE
    };
    static const size_t NONE = ~size_t(0);

    SlitFan(const std::vector<csgVertex*>& loop, size_t apex, const std::vector<const csgPolygon*>& faces) {
        const size_t n = loop.size();
        for (size_t k = 1; k + 1 < n; ++k) {
            Piece piece{{loop[apex], loop[(apex + k + 1) % n], loop[(apex + k) % n]}, NONE};
            if (pieceKind(piece.corner[0], piece.corner[1], piece.corner[2]) == PIECE_EMPTY)
                continue;
            for (size_t i = 0; i < faces.size() && piece.twin == NONE; ++i)
                if (faces[i] &&
                    sameCorners(faces[i], piece.corner[0], piece.corner[1], piece.corner[2], true))
                    piece.twin = i;
            pieces.push_back(piece);
        }
    }
    // How often laying it uses each edge more, or less where a sliver goes.
    void addChanges(const std::vector<const csgPolygon*>& faces, std::map<DirectedEdge, int>* change) const {
        for (const Piece& piece : pieces)
            if (piece.twin != NONE)
                for (const DirectedEdge& e : edgesOf(faces[piece.twin]))
                    --(*change)[e];
            else
                for (const DirectedEdge& e : edgesOf(piece.corner[0], piece.corner[1], piece.corner[2]))
                    ++(*change)[e];
    }
    // Every edge it touches is used once each way once it is laid, count(e)
    // telling how often e is used before.
    template <typename Count> bool closes(Count count, const std::vector<const csgPolygon*>& faces) const {
        std::map<DirectedEdge, int> change;
        addChanges(faces, &change);
        const auto after = [&](const DirectedEdge& e) { return count(e) + changeOf(change, e); };
        return std::all_of(change.begin(), change.end(), [&](const std::pair<const DirectedEdge, int>& c) {
            return after(c.first) <= 1 && after(c.first) == after(reversed(c.first));
        });
    }
    // The area it lays, and the area of the faces it takes away.
    double area() const {
        double sum = 0.0;
        for (const Piece& piece : pieces)
            if (piece.twin == NONE)
                sum += 0.5 * (piece.corner[1]->position - piece.corner[0]->position)
                                 .cross(piece.corner[2]->position - piece.corner[0]->position)
                                 .length();
        return sum;
    }
    double takenArea(const std::vector<const csgPolygon*>& faces) const {
        double sum = 0.0;
        for (const Piece& piece : pieces)
            if (piece.twin != NONE)
                sum += faces[piece.twin]->getArea();
        return sum;
    }

    // Lays the pieces through add; a piece on a sliver turned over takes the
    // sliver away through remove instead, unless whole is asked. True when a
    // face went.
    template <typename Remove, typename Add> bool lay(bool whole, Remove remove, Add add) const {
        bool removed = false;
        for (const Piece& piece : pieces) {
            if (whole || piece.twin == NONE) {
                add(piece.corner[0], piece.corner[1], piece.corner[2]);
                continue;
            }
            remove(piece.twin);
            removed = true;
        }
        return removed;
    }

private:
    std::vector<Piece> pieces;
};

// Edges used once whose reverse is never used, as the next corner from each
// corner; a corner with two of them out is forked.
class OpenEdges {
public:
    void add(const csgVertex* from, const csgVertex* to) {
        csgVertex* f = const_cast<csgVertex*>(from);
        if (next.count(f))
            forked.insert(f);
        next[f] = const_cast<csgVertex*>(to);
    }
    size_t size() const { return next.size(); }
    // The loops they close, each once, met from the corners in order; a loop
    // that forks, leads nowhere or has more than MAX_SLIT_CORNERS corners is
    // left out.
    std::vector<std::vector<csgVertex*>> loops(const std::vector<csgVertex*>& order) const {
        std::vector<std::vector<csgVertex*>> found;
        std::unordered_set<csgVertex*> done;
        for (csgVertex* v : order) {
            if (!next.count(v) || done.count(v))
                continue;
            std::vector<csgVertex*> loop;
            csgVertex* at = v;
            bool sound = true;
            while (sound && loop.size() < MAX_SLIT_CORNERS) {
                if (forked.count(at) || done.count(at) || !next.count(at)) {
                    sound = false;
                    break;
                }
                loop.push_back(at);
                done.insert(at);
                at = next.at(at);
                if (at == v)
                    break;
            }
            if (sound && at == v && loop.size() >= 3)
                found.push_back(loop);
        }
        return found;
    }

private:
    std::unordered_map<csgVertex*, csgVertex*> next;
    std::unordered_set<csgVertex*> forked;
};

double loopArea(const std::vector<csgVertex*>& loop) {
    Vector3d area(0, 0, 0);
    const Vector3d& v = loop[0]->position;
    for (size_t k = 0; k < loop.size(); ++k)
        area += (loop[k]->position - v).cross(loop[(k + 1) % loop.size()]->position - v);
    return 0.5 * area.length();
}

// The length of the loop's edge from its corner k.
double edgeLengthOf(const std::vector<csgVertex*>& loop, size_t k) {
    return (loop[(k + 1) % loop.size()]->position - loop[k]->position).length();
}

// The loop's edges that are longer than a cluster's.
size_t longEdgesOf(const std::vector<csgVertex*>& loop) {
    size_t count = 0;
    for (size_t k = 0; k < loop.size(); ++k)
        count += edgeLengthOf(loop, k) >= MAX_CLUSTER_EDGE;
    return count;
}

double loopLength(const std::vector<csgVertex*>& loop) {
    double length = 0.0;
    for (size_t k = 0; k < loop.size(); ++k)
        length += edgeLengthOf(loop, k);
    return length;
}

// The fan lays no more than a slit, or a strip no wider than a sliver, and
// takes away no more than a stray patch.
bool laysLittle(const SlitFan& fan, const std::vector<csgVertex*>& loop,
                const std::vector<const csgPolygon*>& faces) {
    const double laid = fan.area();
    const bool strip = laid <= MAX_PATCH_AREA && 2.0 * laid <= MAX_SLIVER_WIDTH * loopLength(loop);
    return (laid <= MAX_SLIT_AREA || strip) && fan.takenArea(faces) <= MAX_PATCH_AREA;
}

// The first corner of the loop whose fan closes it, count(e) telling how
// often e is used before; the loop's size when none does.
template <typename Count>
size_t closingCorner(const std::vector<csgVertex*>& loop, const std::vector<const csgPolygon*>& faces,
                     Count count) {
    size_t apex = 0;
    while (apex < loop.size() && !SlitFan(loop, apex, faces).closes(count, faces))
        ++apex;
    return apex;
}
} // namespace

// The opposite near-miss: a strip that neither side covered. Its unmatched
// edges run round it once; a thin enough loop is closed with a fan over it.
void csgSurfaceMend::fillSlits() {
    const std::vector<FacePlace> places = facesNearCut();
    const EdgeCounts edges(places, [this](const csgVertex* v) { return isNearCut(v); });
    std::vector<const csgPolygon*> faces = facesAt(places);
    OpenEdges open;
    edges.forEach([&](const EdgeCounts::Entry& e) {
        if (e.count == 1 && !edges.counted(e.to, e.from))
            open.add(e.from, e.to);
    });
    const auto count = [&edges](const DirectedEdge& e) { return edges.countOf(e.first, e.second); };
    bool dropped = false;
    for (const std::vector<csgVertex*>& loop : open.loops(surface.vertexList())) {
        // The first corner whose fan closes the loop. Where none does, the
        // fan from the loop's first corner is laid whole, for the passes
        // after this one to take on.
        const size_t apex = closingCorner(loop, faces, count);
        const bool closing = apex < loop.size();
        const SlitFan fan(loop, closing ? apex : 0, faces);
        // A wider loop is closed only by a fan that closes it: one that runs
        // round a face left hanging by one edge over a slit, taking that face
        // away, or a long strip no wider than a sliver. Three open edges
        // round a hole are a face lost, and the one piece over them is it;
        // so are three with a cluster of cut points at a corner, and the fan
        // over them is.
        if (loopArea(loop) > MAX_SLIT_AREA &&
            !(closing && (longEdgesOf(loop) <= 3 || laysLittle(fan, loop, faces))))
            continue;
        dropped |= fan.lay(
            !closing, [&](size_t i) { removeFaceAt(places, i, &faces); },
            [this](csgVertex* a, csgVertex* b, csgVertex* c) { addSlitPiece(a, b, c); });
    }
    if (dropped)
        dropEmptySlotsOf(places);
}

namespace {
// The sets of slivers the last mend tries, from the thin faces round a crack
// sorted thinnest first: every set of the few thinnest, fewest first, then
// the thinnest ever more at a time. A face of the wall beside a crack can be
// thin enough to count; it stays where the crack's own slivers close the
// surface without it.
std::vector<std::vector<size_t>> sliverSets(const std::vector<std::pair<double, size_t>>& thin) {
    std::vector<std::vector<size_t>> sets;
    const size_t few = std::min(thin.size(), MAX_SLIVER_CHOICE);
    for (size_t k = 1; k <= few; ++k) {
        std::vector<bool> pick(few, false);
        std::fill(pick.begin(), pick.begin() + static_cast<std::ptrdiff_t>(k), true);
        do {
            std::vector<size_t> set;
            for (size_t i = 0; i < few; ++i)
                if (pick[i])
                    set.push_back(thin[i].second);
            sets.push_back(set);
        } while (std::prev_permutation(pick.begin(), pick.end()));
    }
    for (size_t k = few + 1; k <= thin.size(); ++k) {
        sets.push_back(sets.back());
        sets.back().push_back(thin[k - 1].second);
    }
    return sets;
}

// Whether taking some faces out round a crack and fanning over the loops of
// open edges they leave closes the surface there, and the fans that do.
class CrackRefill {
public:
    CrackRefill(const EdgeCounts& edges, const std::vector<const csgPolygon*>& faces,
                const std::vector<csgVertex*>& order)
        : edges(edges), faces(faces), order(order) {}

    bool closesWithout(const std::vector<size_t>& slivers) {
        double taken = 0.0;
        for (size_t i : slivers) {
            taken += faces[i]->getArea();
            for (const DirectedEdge& e : edgesOf(faces[i]))
                --change[e];
            faces[i] = nullptr;
        }
        OpenEdges open;
        bool sound = true;
        edges.forEach([&](const EdgeCounts::Entry& e) {
            // An edge used twice the other way is met as an entry of its own.
            const int ahead = count({e.from, e.to}), back = count({e.to, e.from});
            if (ahead > 1)
                sound = false;
            else if (ahead == 1 && back == 0)
                open.add(e.from, e.to);
        });
        if (!sound)
            return false;
        size_t looped = 0;
        double fanned = 0.0;
        for (const std::vector<csgVertex*>& loop : open.loops(order)) {
            const size_t apex =
                closingCorner(loop, faces, [this](const DirectedEdge& e) { return count(e); });
            if (apex == loop.size())
                return false;
            laid.emplace_back(loop, apex, faces);
            laid.back().addChanges(faces, &change);
            fanned += laid.back().area();
            looped += loop.size();
        }
        return looped == open.size() && fanned <= taken + MAX_SLIT_AREA;
    }
    const std::vector<SlitFan>& fans() const { return laid; }

private:
    int count(const DirectedEdge& e) const { return edges.countOf(e.first, e.second) + changeOf(change, e); }

    const EdgeCounts& edges;
    std::vector<const csgPolygon*> faces;
    const std::vector<csgVertex*>& order;
    std::map<DirectedEdge, int> change;
    std::vector<SlitFan> laid;
};
} // namespace

// Where the cuts of many crossings meet along one line, both sides can leave
// a pile of slivers with no width on it, lying over each other, whose corners
// all lie on the crack. They cover nothing: without them, the faces on either
// side have their edges along the line broken at different points, which the
// stitch then breaks alike.
bool csgSurfaceMend::dropFlatSlivers() {
    const std::vector<FacePlace> places = facesNearCut();
    const EdgeCounts edges(places, [this](const csgVertex* v) { return isNearCut(v); });
    const std::unordered_set<const csgVertex*> crack = crackCorners(edges);
    return dropFacesWhere(places, [&crack](const csgPolygon* f) {
        return crack.count(f->getA()) && crack.count(f->getB()) && crack.count(f->getC()) &&
               widthOf(f) <= MAX_FLAT_WIDTH;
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
    const EdgeCounts edges(places, [this](const csgVertex* v) { return isNearCut(v); });
    std::vector<const csgPolygon*> faces = facesAt(places);
    const std::unordered_set<const csgVertex*> crack = crackCorners(edges);
    std::vector<std::pair<double, size_t>> thin;
    for (size_t i = 0; i < faces.size(); ++i) {
        const std::array<DirectedEdge, 3> three = edgesOf(faces[i]);
        const size_t onCrack =
            crack.count(faces[i]->getA()) + crack.count(faces[i]->getB()) + crack.count(faces[i]->getC());
        const double width = widthOf(faces[i]);
        if (onCrack >= 2 && width <= MAX_REFILL_WIDTH &&
            std::all_of(three.begin(), three.end(),
                        [&edges](const DirectedEdge& e) { return edges.counted(e.first, e.second); }))
            thin.push_back({width, i});
    }
    std::sort(thin.begin(), thin.end());
    for (const std::vector<size_t>& slivers : sliverSets(thin)) {
        CrackRefill refill(edges, faces, surface.vertexList());
        if (!refill.closesWithout(slivers))
            continue;
        for (size_t i : slivers)
            removeFace(places[i].face());
        for (const SlitFan& fan : refill.fans())
            fan.lay(
                false, [&](size_t i) { removeFaceAt(places, i, &faces); },
                [this](csgVertex* a, csgVertex* b, csgVertex* c) { addSlitPiece(a, b, c); });
        dropEmptySlotsOf(places);
        return true;
    }
    return false;
}

namespace {
// The stray patches among the faces round a cut. A near-miss can leave a
// small patch lying over the surface: a fan of slivers along the cut over
// faces that already cover it, or a fan whose outer edges lead nowhere. Its
// outer edges are used more often than their reverses, and the edges between
// its faces pair with each other, so no face of it is a flap alone. The
// faces whose every edge is so are joined, by the edges they pair, into
// patches; a patch can go when every edge it touches is matched once it has
// gone, and it covers no more than MAX_PATCH_AREA. Asked to open edges, a
// patch may also take a matched edge on which a corner of the crack lies: the
// patch gone, the edge is open there, and the stitch breaks the face beyond
// at that corner.
class StrayPatches {
public:
    StrayPatches(const std::vector<const csgPolygon*>& faces, const EdgeCounts& edges, bool openEdges)
        : faces(faces), edges(edges), inPatch(faces.size(), 0), seen(faces.size(), 0) {
        if (openEdges)
            edges.forEach([this](const EdgeCounts::Entry& e) {
                if (excess({e.from, e.to}) != 0) {
                    crackCorners.insert(e.from);
                    crackCorners.insert(e.to);
                }
            });
        for (size_t i = 0; i < faces.size(); ++i) {
            const std::array<DirectedEdge, 3> three = edgesOf(faces[i]);
            if (std::none_of(three.begin(), three.end(),
                             [this](const DirectedEdge& e) { return excess(e) != 0; }))
                continue;
            inPatch[i] = 1;
            for (const DirectedEdge& e : three)
                users[e].push_back(i);
        }
        leaveUnsound();
    }

    // The next patch, in the faces' order, that can go, as indexes into the
    // faces; empty when there is none. Its edges count as gone from then on.
    std::vector<size_t> next() {
        for (; first < faces.size(); ++first) {
            if (!inPatch[first] || seen[first])
                continue;
            std::vector<size_t> patch = patchFrom(first);
            std::map<DirectedEdge, int> used;
            for (size_t i : patch)
                for (const DirectedEdge& e : edgesOf(faces[i]))
                    ++used[e];
            if (!closesWithout(used) || areaOf(patch) > MAX_PATCH_AREA)
                continue;
            for (const auto& u : used)
                gone[u.first] += u.second;
            return patch;
        }
        return {};
    }

private:
    int count(const DirectedEdge& e) { return edges.countOf(e.first, e.second) - changeOf(gone, e); }
    int excess(const DirectedEdge& e) { return count(e) - count(reversed(e)); }
    bool pairedWithin(const DirectedEdge& e) const {
        const auto found = users.find(reversed(e));
        return found != users.end() && std::any_of(found->second.begin(), found->second.end(),
                                                   [this](size_t j) { return inPatch[j] != 0; });
    }
    // A corner of the crack lies on the edge, strictly between its ends.
    bool crackCornerOn(const DirectedEdge& e) const {
        return std::any_of(crackCorners.begin(), crackCorners.end(), [&e](const csgVertex* v) {
            return v != e.first && v != e.second &&
                   alongEdge(v->position, e.first->position, e.second->position) > 0.0;
        });
    }
    bool opens(const DirectedEdge& e) { return excess(e) == 0 && crackCornerOn(e); }
    bool sound(size_t i) {
        for (const DirectedEdge& e : edgesOf(faces[i]))
            if (excess(e) <= 0 && !pairedWithin(e) && !opens(e))
                return false;
        return true;
    }
    // Faces with an edge neither overused, nor paired within, nor one it may
    // open leave, until every face left is sound.
    void leaveUnsound() {
        for (bool left = true; left;) {
            left = false;
            for (size_t i = 0; i < faces.size(); ++i)
                if (inPatch[i] && !sound(i)) {
                    inPatch[i] = 0;
                    left = true;
                }
        }
    }
    std::vector<size_t> patchFrom(size_t start) {
        std::vector<size_t> patch{start};
        seen[start] = 1;
        for (size_t k = 0; k < patch.size(); ++k)
            for (const DirectedEdge& e : edgesOf(faces[patch[k]])) {
                const auto found = users.find(reversed(e));
                if (found == users.end())
                    continue;
                for (size_t j : found->second)
                    if (inPatch[j] && !seen[j]) {
                        seen[j] = 1;
                        patch.push_back(j);
                    }
            }
        return patch;
    }
    bool closesWithout(const std::map<DirectedEdge, int>& used) {
        for (const auto& u : used)
            if (count(u.first) - u.second != count(reversed(u.first)) - changeOf(used, reversed(u.first)) &&
                !opens(u.first))
                return false;
        return true;
    }
    double areaOf(const std::vector<size_t>& patch) const {
        double area = 0.0;
        for (size_t i : patch)
            area += faces[i]->getArea();
        return area;
    }

    const std::vector<const csgPolygon*>& faces;
    const EdgeCounts& edges;
    std::vector<char> inPatch, seen;
    std::map<DirectedEdge, std::vector<size_t>> users;
    std::map<DirectedEdge, int> gone;
    std::unordered_set<const csgVertex*> crackCorners;
    size_t first = 0;
};
} // namespace

bool csgSurfaceMend::dropStrayPatches(bool openEdges) {
    const std::vector<FacePlace> places = facesNearCut();
    const EdgeCounts edges(places, [this](const csgVertex* v) { return isNearCut(v); });
    std::vector<const csgPolygon*> faces = facesAt(places);
    StrayPatches stray(faces, edges, openEdges);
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
    if (hasLooseEdges() && !surface.faceGroups().empty())
        fillSlits();
    if (hasLooseEdges())
        dropStrayPatches(false);
    if (hasLooseEdges())
        refillCrack();
    // Last, patches that leave an edge open where the stitch can close it.
    // A face broken there can lay a piece on another face turned over.
    if (hasLooseEdges() && dropStrayPatches(true)) {
        stitchRounds();
        dropDoubledFaces();
    }
    if (hasLooseEdges() && dropFlatSlivers()) {
        stitchRounds();
        dropDoubledFaces();
    }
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
    const EdgeCounts edges(facesNearCut(), [this](const csgVertex* v) { return isNearCut(v); });
    return edges.any(
        [&edges](const EdgeCounts::Entry& e) { return e.count > 1 || !edges.counted(e.to, e.from); });
}
