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
    csgStrayPatches(const std::vector<const csgPolygon*>& faces, const csgEdgeCounts& edges, bool openEdges);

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
    bool sound(size_t i) const;
    // Faces with an edge neither overused, nor paired within, nor one it may
    // open leave, until every face left is sound.
    void leaveUnsound();
    std::vector<size_t> patchFrom(size_t start);
    bool closesWithout(const std::map<csgDirectedEdge, int>& used) const;
    double areaOf(const std::vector<size_t>& patch) const;

    const std::vector<const csgPolygon*>& faces;
    const csgEdgeCounts& edges;
    std::vector<char> inPatch, seen;
    std::map<csgDirectedEdge, std::vector<size_t>> users;
    std::map<csgDirectedEdge, int> gone;
    std::unordered_set<const csgVertex*> crackCorners;
    size_t first = 0;
};
