/*
 * Lists sets of thin faces worth removing round a crack, and tries one such set. The trial never
 * alters the borrowed edge counts: removals and new fans are kept as differences in change, and
 * count() adds the two. A trial thus uses up its object, and fans() means something only after
 * closesWithout() returned true.
 */
#include "csg/csgCrackRefill.h"

#include "csg/csgEdgeCounts.h"
#include "csg/csgOpenEdges.h"
#include "csg/csgPolygon.h"

#include <algorithm>

namespace {
// Every choice among this many of the thinnest is tried; 63 at most.
const size_t MAX_SLIVER_CHOICE = 6;
} // namespace

std::vector<std::vector<size_t>>
csgCrackRefill::sliverSets(const std::vector<std::pair<double, size_t>>& thin) {
    std::vector<std::vector<size_t>> sets;
    const size_t few = std::min(thin.size(), MAX_SLIVER_CHOICE);
    for (size_t k = 1; k <= few; ++k) {
        std::vector<bool> pick(few, false);
        // Starting with the picks in front, prev_permutation visits every choice once, thinnest
        // first: two of three go 110, 101, 011.
        std::fill(pick.begin(), pick.begin() + static_cast<std::ptrdiff_t>(k), true);
        do {
            std::vector<size_t> set;
            for (size_t i = 0; i < few; ++i)
                if (pick[i])
                    set.push_back(thin[i].second);
            sets.push_back(set);
        } while (std::prev_permutation(pick.begin(), pick.end()));
    }
    // The last set so far holds all of the few, so each copy adds just the next thinnest: eight
    // faces give 63 + 2 sets.
    for (size_t k = few + 1; k <= thin.size(); ++k) {
        sets.push_back(sets.back());
        sets.back().push_back(thin[k - 1].second);
    }
    return sets;
}

csgCrackRefill::csgCrackRefill(const csgEdgeCounts& edges, const std::vector<const csgPolygon*>& faces,
                               const std::vector<csgVertex*>& order)
    : edges(edges), faces(faces), order(order) {}

bool csgCrackRefill::closesWithout(const std::vector<size_t>& slivers) {
    double taken = 0.0;
    for (size_t i : slivers) {
        taken += faces[i]->getArea();
        for (const csgDirectedEdge& e : edgesOf(faces[i]))
            --change[e];
        // Only this object's copy of the list is blanked, so the other indexes stay valid.
        faces[i] = nullptr;
    }
    csgOpenEdges open;
    bool sound = true;
    // Sorts the edges left after the removal: used once with no partner is open, used more than
    // once one way rules the set out.
    edges.forEach([&](const csgEdgeCounts::Entry& e) {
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
            csgSlitFan::closingCorner(loop, faces, [this](const csgDirectedEdge& e) { return count(e); });
        // No corner can close this loop, so the whole set fails, even if earlier loops were
        // fanned.
        if (apex == loop.size())
            return false;
        laid.emplace_back(loop, apex, faces);
        // Entered at once, so the next loop's corner is judged with this fan's edges counted.
        laid.back().addChanges(faces, &change);
        fanned += laid.back().area();
        looped += loop.size();
    }
    // A loop has as many edges as corners, so equal sums mean no open edge was left outside the
    // loops.
    return looped == open.size() && fanned <= taken + MAX_SLIT_AREA;
}

int csgCrackRefill::count(const csgDirectedEdge& e) const {
    return edges.countOf(e.first, e.second) + changeOf(change, e);
}
