/*
 * Finds the next stop in a face group sorted by order key, pairing a cursor over the near keys
 * with a search that gallops ahead.
 */
#include "csg/csgNearWalk.h"

#include "csg/csgPolygon.h"

#include <algorithm>
#include <utility>

csgNearWalk::csgNearWalk(const csgFaceGroup* group, std::vector<std::uint64_t> nearKeys,
                         std::uint64_t tailStart)
    : group(group), nearKeys(std::move(nearKeys)), tailStart(tailStart) {}

size_t csgNearWalk::from(size_t i) {
    if (i >= group->size())
        return i;
    const std::uint64_t key = (*group)[i]->getOrderKey();
    if (key >= tailStart)
        return i;
    // The cursor never moves back, so successive calls need i that does not fall.
    while (next < nearKeys.size() && nearKeys[next] < key)
        ++next;
    // Once the near keys run out, the first tail face is next, or the group's size if there is
    // none.
    const std::uint64_t target = next < nearKeys.size() ? nearKeys[next] : tailStart;
    // The next near face is often only a few places on: steps that grow
    // from i bracket it before the search.
    size_t lo = i, hi = i;
    // Probes fall at i, i + 2, i + 5, i + 10; stopping at i + 5 leaves i + 3 and i + 4 to search.
    for (size_t step = 1; hi < group->size() && (*group)[hi]->getOrderKey() < target; step *= 2) {
        lo = hi + 1;
        hi = lo + step;
    }
    const auto at =
        std::lower_bound(group->begin() + static_cast<std::ptrdiff_t>(lo),
                         group->begin() + static_cast<std::ptrdiff_t>(std::min(hi, group->size())), target,
                         [](const csgPolygon* f, std::uint64_t k) { return f->getOrderKey() < k; });
    return static_cast<size_t>(at - group->begin());
}
