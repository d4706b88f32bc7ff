#include "csg/csgFaceGroup.h"

#include <algorithm>

void dropEmptySlots(csgFaceGroup* group) {
    group->erase(std::remove(group->begin(), group->end(), nullptr), group->end());
}
