/*
 * Gives a face group spare capacity and closes the gaps destroyed faces leave, keeping the
 * remaining order.
 */
#include "csg/csgFaceGroup.h"

#include <algorithm>

void leaveRoomToGrow(csgFaceGroup* group) {
    // A group of 80 reserves 90; below 8 faces the eighth rounds to 0.
    group->reserve(group->size() + group->size() / 8);
}

void dropEmptySlots(csgFaceGroup* group, size_t from) {
    const auto first = group->begin() + static_cast<std::ptrdiff_t>(std::min(from, group->size()));
    group->erase(std::remove(first, group->end(), nullptr), group->end());
}
