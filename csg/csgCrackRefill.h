// Whether taking some faces out round a crack and fanning over the loops of
// open edges they leave closes the surface there, and the fans that do: the
// trial behind the last of the mends. It borrows the edge counts and the
// vertex order handed to it, and keeps its own copy of the face list.
#pragma once

#include "csg/csgMendEdge.h"
#include "csg/csgSlitFan.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

class csgEdgeCounts;
class csgPolygon;
class csgVertex;

class csgCrackRefill {
public:
    // The sets of slivers to try, from the thin faces round a crack as (width,
    // index) sorted thinnest first: every set of the few thinnest, fewest
    // first, then the thinnest ever more at a time. A face of the wall beside
    // a crack can be thin enough to count; it stays where the crack's own
    // slivers close the surface without it.
    static std::vector<std::vector<size_t>> sliverSets(const std::vector<std::pair<double, size_t>>& thin);

    csgCrackRefill(const csgEdgeCounts& edges, const std::vector<const csgPolygon*>& faces,
                   const std::vector<csgVertex*>& order);
    // Takes the slivers, indexes into the faces, out and fans over every loop
    // they leave open; true when that leaves each edge round them used once
    // each way, laying little more than it took. Asked once.
    bool closesWithout(const std::vector<size_t>& slivers);
    const std::vector<csgSlitFan>& fans() const { return laid; }

private:
    int count(const csgDirectedEdge& e) const;

    const csgEdgeCounts& edges;
    std::vector<const csgPolygon*> faces;
    const std::vector<csgVertex*>& order;
    std::map<csgDirectedEdge, int> change;
    std::vector<csgSlitFan> laid;
};
