// The stray patches among the faces round a cut. A near-miss can leave a
// small patch lying over the surface: a fan of slivers along the cut over
// faces that already cover it, or a fan whose outer edges lead nowhere. Its
// outer edges are used more often than their reverses, and the edges between
// its faces pair with each other, so no face of it is a flap alone. The faces
// whose every edge is so are joined, by the edges they pair, into patches; a
// patch can go when every edge it touches is matched once it has gone, and it
// covers no more than MAX_PATCH_AREA. Asked to open edges, a patch may also
// take a matched edge on which a corner of the crack lies: the patch gone, the
// edge is open there, and the stitch breaks the face beyond at that corner.
// Asked for flat covers, it looks for faces lying over the same ground both
// ways round, of any size: a fan round a cut point and the face turned over on
// it, whose outer edges meet but for a corner on one of them. Such a patch
// holds no volume, so it goes however much it covers; but some of its faces
// have only matched edges, so the faces beside those with an unmatched one
// are looked at too, and a patch grows only in its first face's plane.
// Asked for flat pillows, it looks for flat covers closed in themselves, whose
// every edge is matched: joined to the surface by an edge they leave used
// twice each way, they start from the faces of such an edge.
// Asked for hanging sheets, it looks for patches of any size that lie in one
// plane, grown from a face that is not a sliver, doubling an edge of the
// surface with another edge that leads nowhere: where two craters' faces lie
// nearly in one plane, a face of that plane can come out past the edge where
// the surface turns away from it. Such a sheet bounds nothing, so it goes
// however much it covers.
// It borrows the face list and the edge counts handed to it.
#pragma once

#include "csg/csgMendEdge.h"

#include <cstddef>
#include <map>
#include <unordered_set>
#include <vector>

class csgEdgeCounts;
class csgPolygon;
class csgVertex;

class csgStrayPatches {
public:
    // Small patches; small ones that may also open an edge for the stitch;
    // flat covers of any size; flat covers closed in themselves; flat sheets
    // of any size hanging off the surface.
    enum class Kind { SMALL, OPENING, FLAT_COVER, FLAT_PILLOW, HANGING_SHEET };

    csgStrayPatches(const std::vector<const csgPolygon*>& faces, const csgEdgeCounts& edges, Kind kind);

    // The next patch, in the faces' order, that can go, as indexes into the
    // faces; empty when there is none. Its edges count as gone from then on.
    std::vector<size_t> next();

private:
    int count(const csgDirectedEdge& e) const;
    int excess(const csgDirectedEdge& e) const;
    bool pairedWithin(const csgDirectedEdge& e) const;
    // A corner of the crack lies on the edge, strictly between its ends.
    bool crackCornerOn(const csgDirectedEdge& e) const;
    bool opens(const csgDirectedEdge& e) const;
    // A face with this edge starts a patch: an edge used more often than its
    // reverse, or, for pillows, one used twice.
    bool startsPatch(const csgDirectedEdge& e) const;
    bool flat() const;
    // A patch grows only in its first face's plane.
    bool inOnePlane() const;
    bool sound(size_t i) const;
    // Faces with an edge neither overused, nor paired within, nor one it may
    // open leave, until every face left is sound.
    void leaveUnsound();
    std::vector<size_t> patchFrom(size_t start);
    void takeIn(size_t i);
    // The faces sharing an edge, either way round, with one taken in.
    void takeInNeighbours();
    bool closesWithout(const std::map<csgDirectedEdge, int>& used) const;
    bool mayGo(const std::vector<size_t>& patch) const;
    double areaOf(const std::vector<size_t>& patch) const;
    // Whether face i may join the patch grown from start: a flat cover's
    // faces lie in its first face's plane.
    bool joins(size_t start, size_t i) const;
    // The faces' areas cancel: grown in one plane, it covers nothing.
    bool coversNothing(const std::vector<size_t>& patch) const;
    // The patch doubles an edge of the surface, and another of its edges,
    // counted round the cut, has no reverse anywhere. An open surface round
    // a crater's hole, whose edges there only lead nowhere, stays.
    bool hangsOffTheSurface(const std::vector<size_t>& patch) const;

    const std::vector<const csgPolygon*>& faces;
    const csgEdgeCounts& edges;
    const Kind kind;
    std::vector<char> inPatch, seen;
    std::map<csgDirectedEdge, std::vector<size_t>> users;
    std::map<csgDirectedEdge, int> gone;
    std::unordered_set<const csgVertex*> crackCorners;
    size_t first = 0;
};
