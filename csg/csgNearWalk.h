// The split's walk over one group of a solid's faces: where it goes next, so
// that a face no crossing can reach (its bound is outside the other solid's)
// is passed over as the walk would after looking at its bound. It borrows the
// group and keeps its own copy of the near faces' order keys.
#pragma once

#include "csg/csgFaceGroup.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class csgNearWalk {
public:
    // nearKeys: the order keys of the group's faces near the other solid, in
    // order. Faces the walk took in since it began (keys from tailStart on)
    // are always visited. Keys, not faces, say which faces are near: a
    // visited face may have been destroyed.
    csgNearWalk(const csgFaceGroup* group, std::vector<std::uint64_t> nearKeys, std::uint64_t tailStart);

    // The index of the next face to visit from index i on.
    size_t from(size_t i);

private:
    const csgFaceGroup* group;
    std::vector<std::uint64_t> nearKeys;
    std::uint64_t tailStart;
    size_t next = 0;
};
