/*
 * Finds connected groups of faces that can leave a surface with the edges they touch still used
 * equally often both ways, save for edges that opens lets through. The constructor marks candidate
 * faces by their edge counts, then drops those whose edges could not balance. Each call of next
 * grows a patch from the remaining candidates, tests it and returns its face indices, or an empty
 * list when none is left. The edge uses of returned patches gather in gone, so later patches are
 * judged as if the earlier ones had already been taken out.
 */
#include "csg/csgStrayPatches.h"

#include "csg/csgEdgeCounts.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <array>
#include <cmath>

csgStrayPatches::csgStrayPatches(const std::vector<const csgPolygon*>& faces, const csgEdgeCounts& edges,
                                 Kind kind)
    : faces(faces), edges(edges), kind(kind), inPatch(faces.size(), 0), seen(faces.size(), 0) {
    // Only this kind fills crackCorners, so for the others opens is false everywhere. It has to be
    // filled before leaveUnsound, which asks opens about the candidates' edges.
    if (kind == Kind::OPENING)
        edges.forEach([this](const csgEdgeCounts::Entry& e) {
            if (excess({e.from, e.to}) != 0) {
                crackCorners.insert(e.from);
                crackCorners.insert(e.to);
            }
        });
    for (size_t i = 0; i < faces.size(); ++i) {
        const std::array<csgDirectedEdge, 3> three = edgesOf(faces[i]);
        if (std::none_of(three.begin(), three.end(),
                         [this](const csgDirectedEdge& e) { return startsPatch(e); }))
            continue;
        takeIn(i);
    }
    // A flat patch can hold faces with no telling edge of their own, so one ring of neighbours
    // joins before the unsound ones are dropped.
    if (flat())
        takeInNeighbours();
    leaveUnsound();
}

// On success first stays where it is; the patch's faces are marked seen, so the next call steps
// past them. A patch that fails its tests is marked too, and its faces are not tried again.
std::vector<size_t> csgStrayPatches::next() {
    for (; first < faces.size(); ++first) {
        if (!inPatch[first] || seen[first])
            continue;
        // A sliver's plane is rounding noise: a sheet is grown from a face
        // whose plane is its own, and takes the slivers lying in it.
        if (kind == Kind::HANGING_SHEET && faces[first]->isSliver())
            continue;
        std::vector<size_t> patch = patchFrom(first);
        std::map<csgDirectedEdge, int> used;
        for (size_t i : patch)
            for (const csgDirectedEdge& e : edgesOf(faces[i]))
                ++used[e];
        if (!closesWithout(used) || !mayGo(patch))
            continue;
        for (const auto& u : used)
            gone[u.first] += u.second;
        return patch;
    }
    return {};
}

int csgStrayPatches::count(const csgDirectedEdge& e) const {
    return edges.countOf(e.first, e.second) - changeOf(gone, e);
}

// Three uses one way and one back give 2, and -2 when asked for the reversed edge; zero means
// balanced.
int csgStrayPatches::excess(const csgDirectedEdge& e) const {
    return count(e) - count(reversed(e));
}

// The lists in users keep faces that were dropped later, so inPatch has to be asked as well.
bool csgStrayPatches::pairedWithin(const csgDirectedEdge& e) const {
    const auto found = users.find(reversed(e));
    return found != users.end() && std::any_of(found->second.begin(), found->second.end(),
                                               [this](size_t j) { return inPatch[j] != 0; });
}

bool csgStrayPatches::crackCornerOn(const csgDirectedEdge& e) const {
    return std::any_of(crackCorners.begin(), crackCorners.end(), [&e](const csgVertex* v) {
        return v != e.first && v != e.second &&
               alongEdge(v->position, e.first->position, e.second->position) > 0.0;
    });
}

// A pillow's doubled edges can be used twice each way, which excess would report as balanced, so
// there the plain count decides.
bool csgStrayPatches::startsPatch(const csgDirectedEdge& e) const {
    return kind == Kind::FLAT_PILLOW ? count(e) > 1 : excess(e) != 0;
}

bool csgStrayPatches::flat() const {
    return kind == Kind::FLAT_COVER || kind == Kind::FLAT_PILLOW;
}

bool csgStrayPatches::inOnePlane() const {
    return flat() || kind == Kind::HANGING_SHEET;
}

bool csgStrayPatches::opens(const csgDirectedEdge& e) const {
    return excess(e) == 0 && crackCornerOn(e);
}

// Taking the face out removes one use of each of its edges. That is bearable where the edge has a
// use too many, where another candidate can take out a use the other way, or where the edge may
// open.
bool csgStrayPatches::sound(size_t i) const {
    for (const csgDirectedEdge& e : edgesOf(faces[i]))
        if (excess(e) <= 0 && !pairedWithin(e) && !opens(e))
            return false;
    return true;
}

// Dropping a face can rob a neighbour of its only partner, so the passes repeat until one drops
// nothing. Each earlier pass drops at least one face, so this ends.
void csgStrayPatches::leaveUnsound() {
    for (bool left = true; left;) {
        left = false;
        for (size_t i = 0; i < faces.size(); ++i)
            if (inPatch[i] && !sound(i)) {
                inPatch[i] = 0;
                left = true;
            }
    }
}

std::vector<size_t> csgStrayPatches::patchFrom(size_t start) {
    std::vector<size_t> patch{start};
    seen[start] = 1;
    // The patch grows while it is walked, so it is indexed; a push_back may move its items.
    for (size_t k = 0; k < patch.size(); ++k)
        for (const csgDirectedEdge& e : edgesOf(faces[patch[k]])) {
            const auto found = users.find(reversed(e));
            if (found == users.end())
                continue;
            // Faces are measured against the start's plane, not their neighbour's, so small tilts
            // cannot add up across a sheet.
            for (size_t j : found->second)
                if (inPatch[j] && !seen[j] && joins(start, j)) {
                    seen[j] = 1;
                    patch.push_back(j);
                }
        }
    return patch;
}

void csgStrayPatches::takeIn(size_t i) {
    inPatch[i] = 1;
    for (const csgDirectedEdge& e : edgesOf(faces[i]))
        users[e].push_back(i);
}

// The neighbours are gathered before any is taken in: takeIn adds to users, and doing it at once
// would let later faces join through new ones, beyond a single ring.
void csgStrayPatches::takeInNeighbours() {
    std::vector<size_t> beside;
    for (size_t i = 0; i < faces.size(); ++i) {
        const std::array<csgDirectedEdge, 3> three = edgesOf(faces[i]);
        if (!inPatch[i] && std::any_of(three.begin(), three.end(), [this](const csgDirectedEdge& e) {
                return users.count(e) != 0 || users.count(reversed(e)) != 0;
            }))
            beside.push_back(i);
    }
    for (size_t i : beside)
        takeIn(i);
}

// With 2 uses one way and 1 back, a patch using the edge once the first way leaves 1 and 1 and
// passes; one using it once each way leaves 1 and 0 and fails.
bool csgStrayPatches::closesWithout(const std::map<csgDirectedEdge, int>& used) const {
    for (const auto& u : used)
        if (count(u.first) - u.second != count(reversed(u.first)) - changeOf(used, reversed(u.first)) &&
            !opens(u.first))
            return false;
    return true;
}

bool csgStrayPatches::mayGo(const std::vector<size_t>& patch) const {
    if (flat())
        return coversNothing(patch);
    if (kind == Kind::HANGING_SHEET)
        return hangsOffTheSurface(patch);
    return areaOf(patch) <= MAX_PATCH_AREA;
}

double csgStrayPatches::areaOf(const std::vector<size_t>& patch) const {
    double area = 0.0;
    for (size_t i : patch)
        area += faces[i]->getArea();
    return area;
}

bool csgStrayPatches::joins(size_t start, size_t i) const {
    if (!inOnePlane())
        return true;
    const csgPolygon* plane = faces[start];
    const csgPolygon* f = faces[i];
    const std::array<const csgVertex*, 3> corners{f->getA(), f->getB(), f->getC()};
    return std::all_of(corners.begin(), corners.end(),
                       [plane](const csgVertex* v) { return std::abs(plane->distance(v)) <= CSG_TOLERANCE; });
}

// The cross products are summed as vectors, so faces turned opposite ways cancel: two of area 1
// back to back give 0, where areaOf would give 2. Each product is twice a face's area, hence the
// half.
bool csgStrayPatches::coversNothing(const std::vector<size_t>& patch) const {
    Vector3d sum(0.0, 0.0, 0.0);
    for (size_t i : patch) {
        const csgPolygon* f = faces[i];
        const Vector3d& a = f->getA()->position;
        sum += (f->getB()->position - a).cross(f->getC()->position - a);
    }
    return 0.5 * sum.length() <= MAX_SLIT_AREA;
}

// The patch needs both a free rim, an edge with no use back, and an edge where it doubles the
// surface, such as 2 uses against 1. The two may lie on different faces. The counts still include
// the patch itself, as gone is updated only once it is accepted.
bool csgStrayPatches::hangsOffTheSurface(const std::vector<size_t>& patch) const {
    bool nowhere = false, doubling = false;
    for (size_t i : patch)
        for (const csgDirectedEdge& e : edgesOf(faces[i])) {
            const int back = count(reversed(e));
            nowhere = nowhere || (count(e) > 0 && back == 0);
            doubling = doubling || (back > 0 && count(e) > back);
        }
    return nowhere && doubling;
}
