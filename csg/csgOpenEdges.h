// The open edges round a cut, those used once whose reverse is never used, and
// the loops they close: the holes the mends fan over. Also what the mends
// measure of such a loop. Loops are lists of the solid's vertices, borrowed.
#pragma once

#include "csg/csgMendEdge.h"

#include <cstddef>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class csgVertex;

// Each open edge as the next corner from its first; a corner with two of them
// out is forked.
class csgOpenEdges {
public:
    void add(const csgVertex* from, const csgVertex* to);
    size_t size() const { return next.size(); }
    // The loops they close, each once, met from the corners in order; a loop
    // that forks, leads nowhere or has more than maxCorners corners is left
    // out.
    std::vector<std::vector<csgVertex*>> loops(const std::vector<csgVertex*>& order,
                                               size_t maxCorners = MAX_SLIT_CORNERS) const;

private:
    std::unordered_map<csgVertex*, csgVertex*> next;
    std::unordered_set<csgVertex*> forked;
};

double loopArea(const std::vector<csgVertex*>& loop);
// The loop's edges that are longer than a cluster's.
size_t longEdgesOf(const std::vector<csgVertex*>& loop);
// The loop's corners that do not lie on the line between their neighbours:
// where it turns.
size_t turningCornersOf(const std::vector<csgVertex*>& loop);
double loopLength(const std::vector<csgVertex*>& loop);
