/*
 * Compares each counted edge with its reverse and collects the ends of mismatches.
 */
#include "csg/csgEdgeCounts.h"

std::unordered_set<const csgVertex*> csgEdgeCounts::crackCorners() const {
    std::unordered_set<const csgVertex*> crack;
    forEach([&](const Entry& e) {
        // An edge used twice each way, 2 against 2, still counts as a crack.
        if (e.count > 1 || e.count != countOf(e.to, e.from)) {
            crack.insert(e.from);
            crack.insert(e.to);
        }
    });
    return crack;
}
