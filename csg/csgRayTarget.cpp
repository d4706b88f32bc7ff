#include "csg/csgRayTarget.h"

#include "csg/csgBound.h"
#include "csg/csgFaceGrid.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgSlabClip.h"

#include <algorithm>
#include <cmath>

namespace {
// A point a face's edge tests still take as on the face lies far less than
// this outside its bound, relative to the coordinates; faces are filed, and
// a ray's boxes are found, with that much to spare, so rounding never loses
// a face.
const double MARGIN = 1e-6;
const double MARGIN_RELATIVE = 1e-9;
// The ray's pass still takes faces met this little behind the start.
const double BEHIND_START = 2e-6;
// About this many boxes along each axis per cube root of the faces: a
// crater's surface then crosses a few faces per box.
const double BOXES_PER_ROOT = 2.0;
const int MAX_BOXES_PER_AXIS = 64;

double marginAt(double a, double b) {
    return MARGIN + MARGIN_RELATIVE * std::max(std::fabs(a), std::fabs(b));
}

void boundLimits(const csgBound& b, double min[3], double max[3]) {
    min[0] = b.xMin, min[1] = b.yMin, min[2] = b.zMin;
    max[0] = b.xMax, max[1] = b.yMax, max[2] = b.zMax;
}
} // namespace

csgRayTarget::csgRayTarget(const csgObject& solid, const csgFaceGrid* faceGrid) : grid(faceGrid) {
    if (!grid)
        fileFaces(solid);
}

void csgRayTarget::fileFaces(const csgObject& solid) {
    for (unsigned g = 0; g < solid.getNumGroups(); ++g)
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            faces.push_back(f);
    if (faces.empty())
        return;
    double min[3], max[3];
    boundLimits(*faces[0]->getBound(), min, max);
    for (const csgPolygon* f : faces) {
        double lo[3], hi[3];
        boundLimits(*f->getBound(), lo, hi);
        for (int a = 0; a < 3; ++a) {
            min[a] = std::min(min[a], lo[a]);
            max[a] = std::max(max[a], hi[a]);
        }
    }
    double extent = 0.0;
    for (int a = 0; a < 3; ++a) {
        if (!std::isfinite(min[a]) || !std::isfinite(max[a]))
            return;
        extent = std::max(extent, max[a] - min[a]);
    }
    const double perAxis = std::min<double>(
        MAX_BOXES_PER_AXIS, std::ceil(BOXES_PER_ROOT * std::cbrt(static_cast<double>(faces.size()))));
    boxSize = extent > 0.0 ? extent / perAxis : 1.0;
    size_t boxes = 1;
    for (int a = 0; a < 3; ++a) {
        origin[a] = min[a] - marginAt(min[a], max[a]);
        end[a] = max[a] + marginAt(min[a], max[a]);
        count[a] =
            std::max(1, std::min(MAX_BOXES_PER_AXIS, static_cast<int>((end[a] - origin[a]) / boxSize) + 1));
        boxes *= static_cast<size_t>(count[a]);
    }
    // Counted first, then filled: one allocation per array.
    first.assign(boxes + 1, 0);
    auto forEachBox = [this](const csgPolygon* f, auto visit) {
        double lo[3], hi[3];
        boundLimits(*f->getBound(), lo, hi);
        int from[3], to[3];
        for (int a = 0; a < 3; ++a) {
            const double m = marginAt(lo[a], hi[a]);
            boxesOf(a, lo[a] - m, hi[a] + m, &from[a], &to[a]);
        }
        for (int z = from[2]; z <= to[2]; ++z)
            for (int y = from[1]; y <= to[1]; ++y)
                for (int x = from[0]; x <= to[0]; ++x)
                    visit((static_cast<size_t>(z) * count[1] + y) * count[0] + x);
    };
    for (const csgPolygon* f : faces)
        forEachBox(f, [this](size_t k) { ++first[k + 1]; });
    for (size_t k = 1; k < first.size(); ++k)
        first[k] += first[k - 1];
    entries.resize(first.back());
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (size_t i = 0; i < faces.size(); ++i)
        forEachBox(faces[i], [&](size_t k) { entries[fill[k]++] = static_cast<std::uint32_t>(i); });
    faceStamp.assign(faces.size(), 0);
}

void csgRayTarget::boxesOf(int axis, double a, double b, int* lo, int* hi) const {
    auto box = [this, axis](double v) {
        const double at = std::floor((v - origin[axis]) / boxSize);
        if (!(at >= 0.0))
            return 0;
        return at >= count[axis] - 1 ? count[axis] - 1 : static_cast<int>(at);
    };
    *lo = box(a);
    *hi = box(b);
}

void csgRayTarget::addBox(size_t k) const {
    for (std::uint32_t e = first[k]; e < first[k + 1]; ++e) {
        const std::uint32_t i = entries[e];
        if (faceStamp[i] != stamp) {
            faceStamp[i] = stamp;
            candidates.push_back(faces[i]);
        }
    }
}

const std::vector<const csgPolygon*>& csgRayTarget::along(const Vector3d& start,
                                                          const Vector3d& direction) const {
    candidates.clear();
    if (grid) {
        for (std::uint32_t k : grid->columnsAlong(start, direction))
            candidates.insert(candidates.end(), grid->column(k).begin(), grid->column(k).end());
        return candidates;
    }
    if (first.empty())
        return candidates;
    if (++stamp == 0) {
        std::fill(faceStamp.begin(), faceStamp.end(), 0);
        stamp = 1;
    }
    // The stretch of the ray inside the filed boxes, from just behind its
    // start, clipped by slabs.
    const double from[3] = {start.x, start.y, start.z};
    const double step[3] = {direction.x, direction.y, direction.z};
    const double length = direction.length();
    if (!(length > 0.0) || !std::isfinite(length))
        return candidates;
    double tMin = -BEHIND_START / length, tMax = 0.0;
    for (int a = 0; a < 3; ++a)
        tMax += (end[a] - origin[a]) + std::fabs(from[a] - origin[a]);
    tMax /= length;
    clipToSlabs(from, step, origin, end, 3, &tMin, &tMax);
    if (!(tMin <= tMax))
        return candidates;
    // Box after box along the ray, each entered where the ray crosses into
    // it. A box it only grazes by a rounding error may be missed, but the
    // faces there are filed, with their margin, in the box beside it too.
    int at[3], towards[3];
    double nextT[3], deltaT[3];
    for (int a = 0; a < 3; ++a) {
        int lo, hi;
        boxesOf(a, from[a] + step[a] * tMin, from[a] + step[a] * tMin, &lo, &hi);
        at[a] = lo;
        towards[a] = step[a] > 0.0 ? 1 : (step[a] < 0.0 ? -1 : 0);
        if (towards[a] == 0) {
            nextT[a] = deltaT[a] = HUGE_VAL;
            continue;
        }
        const double wall = origin[a] + boxSize * (at[a] + (towards[a] > 0 ? 1 : 0));
        nextT[a] = (wall - from[a]) / step[a];
        deltaT[a] = boxSize / std::fabs(step[a]);
    }
    for (int visits = count[0] + count[1] + count[2] + 3; visits > 0; --visits) {
        addBox((static_cast<size_t>(at[2]) * count[1] + at[1]) * count[0] + at[0]);
        const int a = nextT[0] <= nextT[1] ? (nextT[0] <= nextT[2] ? 0 : 2) : (nextT[1] <= nextT[2] ? 1 : 2);
        if (!(nextT[a] <= tMax))
            break;
        at[a] += towards[a];
        if (at[a] < 0 || at[a] >= count[a])
            break;
        nextT[a] += deltaT[a];
    }
    return candidates;
}
