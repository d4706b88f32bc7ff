/*
 * Keeps each open edge as a step from its first corner to the next, then follows the steps to
 * recover closed loops. All edges should be in before loops is called, since a second edge out of
 * a corner rules out any loop through it.
 */
#include "csg/csgOpenEdges.h"

#include "csg/csgMendEdge.h"
#include "csg/csgVertex.h"

namespace {
// An open loop's edges shorter than this run round a cluster of cut points
// that came out a little apart, not round a face.
const double MAX_CLUSTER_EDGE = 1e-3;

// The length of the loop's edge from its corner k.
double edgeLengthOf(const std::vector<csgVertex*>& loop, size_t k) {
    return (loop[(k + 1) % loop.size()]->position - loop[k]->position).length();
}
} // namespace

void csgOpenEdges::add(const csgVertex* from, const csgVertex* to) {
    csgVertex* f = const_cast<csgVertex*>(from);
    // Tested before the write below, which would otherwise make every corner look forked.
    if (next.count(f))
        forked.insert(f);
    next[f] = const_cast<csgVertex*>(to);
}

std::vector<std::vector<csgVertex*>> csgOpenEdges::loops(const std::vector<csgVertex*>& order,
                                                         size_t maxCorners) const {
    std::vector<std::vector<csgVertex*>> found;
    std::unordered_set<csgVertex*> done;
    for (csgVertex* v : order) {
        if (!next.count(v) || done.count(v))
            continue;
        std::vector<csgVertex*> loop;
        csgVertex* at = v;
        bool sound = true;
        while (sound && loop.size() < maxCorners) {
            if (forked.count(at) || done.count(at) || !next.count(at)) {
                sound = false;
                break;
            }
            loop.push_back(at);
            // Corners of a failed walk stay marked: with a limit of 4, a ring of 10 met in order
            // is tried from corners 0, 4 and 8, and none of it is returned.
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

double loopArea(const std::vector<csgVertex*>& loop) {
    Vector3d area(0, 0, 0);
    // Needs at least one corner. The cross products are summed as vectors, so a unit square gives
    // 1 + 1, halved to 1, and a notch subtracts.
    const Vector3d& v = loop[0]->position;
    for (size_t k = 0; k < loop.size(); ++k)
        area += (loop[k]->position - v).cross(loop[(k + 1) % loop.size()]->position - v);
    return 0.5 * area.length();
}

size_t longEdgesOf(const std::vector<csgVertex*>& loop) {
    size_t count = 0;
    for (size_t k = 0; k < loop.size(); ++k)
        count += edgeLengthOf(loop, k) >= MAX_CLUSTER_EDGE;
    return count;
}

size_t turningCornersOf(const std::vector<csgVertex*>& loop) {
    const size_t n = loop.size();
    size_t count = 0;
    // Adding n before taking 1 keeps the unsigned index from wrapping below zero at corner 0.
    for (size_t k = 0; k < n; ++k)
        count +=
            alongEdge(loop[k]->position, loop[(k + n - 1) % n]->position, loop[(k + 1) % n]->position) <= 0.0;
    return count;
}

double loopLength(const std::vector<csgVertex*>& loop) {
    double length = 0.0;
    for (size_t k = 0; k < loop.size(); ++k)
        length += edgeLengthOf(loop, k);
    return length;
}
