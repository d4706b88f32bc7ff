// The cuts the split has made so far on each face of the other solid, by the
// face's number, in one list: each cut links to the one made before it on the
// same face. The split asks it whether a new cut crosses an earlier one, which
// only a surface that passes through itself gives. Plain values it owns; it
// is asked at every crossing, so it is all inline.
#pragma once

#include "csg/csgConstants.h"
#include "csg/csgCutStretch.h"

#include <algorithm>

#include <cstddef>
#include <cstdint>
#include <vector>

class csgCutsOnFaces {
public:
    explicit csgCutsOnFaces(size_t faces) : latest(faces, NONE) {}

    bool crossesEarlier(std::uint32_t face, const csgCutStretch& cut, const Vector3d& normal) const {
        const Box box(cut);
        for (std::uint32_t k = latest[face]; k != NONE; k = cuts[k].before)
            if (cuts[k].box.meets(box) && cuts[k].stretch.crosses(cut, normal))
                return true;
        return false;
    }
    void add(std::uint32_t face, const csgCutStretch& cut) {
        cuts.push_back({cut, Box(cut), latest[face]});
        latest[face] = static_cast<std::uint32_t>(cuts.size() - 1);
    }

private:
    static constexpr std::uint32_t NONE = static_cast<std::uint32_t>(-1);
    // Two cuts that cross each other clear of the tolerance share a point,
    // so their boxes, grown by the tolerance, meet: cuts whose boxes do not
    // are passed over without the side tests.
    struct Box {
        double min[3], max[3];
        explicit Box(const csgCutStretch& s) {
            const double from[3] = {s.start.x, s.start.y, s.start.z};
            const double to[3] = {s.end.x, s.end.y, s.end.z};
            for (int a = 0; a < 3; ++a) {
                min[a] = std::min(from[a], to[a]) - CSG_TOLERANCE;
                max[a] = std::max(from[a], to[a]) + CSG_TOLERANCE;
            }
        }
        bool meets(const Box& o) const {
            for (int a = 0; a < 3; ++a)
                if (o.max[a] < min[a] || o.min[a] > max[a])
                    return false;
            return true;
        }
    };
    struct Cut {
        csgCutStretch stretch;
        Box box;
        std::uint32_t before;
    };
    std::vector<std::uint32_t> latest;
    std::vector<Cut> cuts;
};
