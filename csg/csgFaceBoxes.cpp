#include "csg/csgFaceBoxes.h"

#include "csg/csgBound.h"
#include "csg/csgPolygon.h"
#include "csg/csgRayPass.h"
#include "csg/csgSlabClip.h"

#include <algorithm>
#include <cmath>

namespace {
// A point a face's edge tests still take as on the face lies far less than
// this outside its bound, relative to the coordinates; faces are filed, and
// a ray's boxes are found, with that much to spare.
const double MARGIN = 1e-6;
const double MARGIN_RELATIVE = 1e-9;
// A ray's pass still takes faces met this little behind its start.
const double BEHIND_START = 2e-6;
// About this many boxes along each axis per cube root of the faces: a
// crater's surface then crosses a few faces per box.
const double BOXES_PER_ROOT = 2.0;
const int MAX_BOXES_PER_AXIS = 64;

double marginAt(double a, double b) {
    return MARGIN + MARGIN_RELATIVE * std::max(std::fabs(a), std::fabs(b));
}
} // namespace

void csgFaceBoxes::fileForRays(const std::vector<const csgPolygon*>& list) {
    file(list);
    rayFaces.reserve(faces.size());
    for (const csgPolygon* f : faces)
        rayFaces.emplace_back(f);
}

void csgFaceBoxes::file(const std::vector<const csgPolygon*>& list) {
    faces = list;
    bounds.clear();
    rayFaces.clear();
    first.clear();
    entries.clear();
    count[0] = count[1] = count[2] = 0;
    faceStamp.assign(faces.size(), 0);
    stamp = 0;
    double min[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, max[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    bounds.reserve(faces.size());
    for (const csgPolygon* f : faces) {
        const csgBound& b = *f->getBound();
        const Bound bound{{b.xMin, b.yMin, b.zMin}, {b.xMax, b.yMax, b.zMax}};
        bounds.push_back(bound);
        for (int a = 0; a < 3; ++a) {
            min[a] = std::min(min[a], bound.min[a]);
            max[a] = std::max(max[a], bound.max[a]);
        }
    }
    double extent = 0.0;
    for (int a = 0; a < 3; ++a) {
        if (faces.empty() || !std::isfinite(min[a]) || !std::isfinite(max[a]))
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
        // Clamped before it becomes an int: the margins alone can span many
        // boxes of a solid a hair across.
        const double boxesAlong = std::floor((end[a] - origin[a]) / boxSize) + 1.0;
        count[a] = boxesAlong >= 1.0 ? static_cast<int>(std::min<double>(MAX_BOXES_PER_AXIS, boxesAlong)) : 1;
        boxes *= static_cast<size_t>(count[a]);
    }
    // Counted first, then filled: one allocation per array. Each face's
    // boxes are found once, for both passes.
    struct Span {
        int from[3], to[3];
    };
    std::vector<Span> spans(bounds.size());
    for (size_t i = 0; i < bounds.size(); ++i)
        for (int a = 0; a < 3; ++a) {
            const Bound& b = bounds[i];
            const double m = marginAt(b.min[a], b.max[a]);
            boxesOf(a, b.min[a] - m, b.max[a] + m, &spans[i].from[a], &spans[i].to[a]);
        }
    // A row of boxes along x lies in a run of numbers.
    auto forEachBox = [this](const Span& s, auto visit) {
        for (int z = s.from[2]; z <= s.to[2]; ++z)
            for (int y = s.from[1]; y <= s.to[1]; ++y) {
                const size_t row = boxIndex(0, y, z);
                for (int x = s.from[0]; x <= s.to[0]; ++x)
                    visit(row + static_cast<size_t>(x));
            }
    };
    first.assign(boxes + 1, 0);
    for (const Span& s : spans)
        forEachBox(s, [this](size_t k) { ++first[k + 1]; });
    for (size_t k = 1; k < first.size(); ++k)
        first[k] += first[k - 1];
    entries.resize(first.back());
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (size_t i = 0; i < spans.size(); ++i)
        forEachBox(spans[i], [&](size_t k) { entries[fill[k]++] = static_cast<std::uint32_t>(i); });
}

void csgFaceBoxes::boxesOf(int axis, double a, double b, int* lo, int* hi) const {
    auto box = [this, axis](double v) {
        const double at = std::floor((v - origin[axis]) / boxSize);
        if (!(at >= 0.0))
            return 0;
        return at >= count[axis] - 1 ? count[axis] - 1 : static_cast<int>(at);
    };
    *lo = box(a);
    *hi = box(b);
}

size_t csgFaceBoxes::boxIndex(int x, int y, int z) const {
    return (static_cast<size_t>(z) * count[1] + y) * count[0] + x;
}

bool csgFaceBoxes::nextStamp() const {
    found.clear();
    if (count[0] == 0) {
        everyFace();
        return false;
    }
    if (++stamp == 0) {
        std::fill(faceStamp.begin(), faceStamp.end(), 0);
        stamp = 1;
    }
    return true;
}

void csgFaceBoxes::everyFace() const {
    for (size_t i = 0; i < faces.size(); ++i)
        found.push_back(static_cast<std::uint32_t>(i));
}

template <typename Visit> bool csgFaceBoxes::eachNewInBox(size_t k, Visit visit) const {
    for (std::uint32_t e = first[k]; e < first[k + 1]; ++e) {
        const std::uint32_t i = entries[e];
        if (faceStamp[i] == stamp)
            continue;
        faceStamp[i] = stamp;
        if (!visit(i))
            return false;
    }
    return true;
}

const std::vector<std::uint32_t>& csgFaceBoxes::within(const double min[3], const double max[3]) const {
    if (!nextStamp())
        return found;
    int from[3], to[3];
    for (int a = 0; a < 3; ++a)
        boxesOf(a, min[a], max[a], &from[a], &to[a]);
    for (int z = from[2]; z <= to[2]; ++z)
        for (int y = from[1]; y <= to[1]; ++y)
            for (int x = from[0]; x <= to[0]; ++x)
                eachNewInBox(boxIndex(x, y, z), [&](std::uint32_t i) {
                    if (meets(i, min, max))
                        found.push_back(i);
                    return true;
                });
    std::sort(found.begin(), found.end());
    return found;
}

void csgFaceBoxes::within(const std::uint32_t* from, const std::uint32_t* to, const double min[3],
                          const double max[3], std::vector<std::uint32_t>* out) const {
    // Without boxes every question finds every face.
    const bool filed = count[0] != 0;
    for (const std::uint32_t* i = from; i != to; ++i)
        if (!filed || meets(*i, min, max))
            out->push_back(*i);
}

bool csgFaceBoxes::meets(std::uint32_t number, const double min[3], const double max[3]) const {
    const Bound& b = bounds[number];
    for (int a = 0; a < 3; ++a)
        if (!(b.min[a] <= max[a] && b.max[a] >= min[a]))
            return false;
    return true;
}

bool csgFaceBoxes::along(const Vector3d& start, const Vector3d& direction, csgRayPass& pass) const {
    if (!nextStamp()) {
        for (std::uint32_t i : found)
            if (!pass.take(rayFaces[i]))
                return false;
        return true;
    }
    // The stretch of the ray inside the boxes, from just behind its start,
    // clipped by slabs.
    const double from[3] = {start.x, start.y, start.z};
    const double step[3] = {direction.x, direction.y, direction.z};
    const double length = direction.length();
    if (!(length > 0.0) || !std::isfinite(length))
        return true;
    double tMin = -BEHIND_START / length, tMax = 0.0;
    for (int a = 0; a < 3; ++a)
        tMax += (end[a] - origin[a]) + std::fabs(from[a] - origin[a]);
    tMax /= length;
    clipToSlabs(from, step, origin, end, 3, &tMin, &tMax);
    if (!(tMin <= tMax))
        return true;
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
        if (!eachNewInBox(boxIndex(at[0], at[1], at[2]),
                          [&](std::uint32_t i) { return pass.take(rayFaces[i]); }))
            return false;
        const int a = nextT[0] <= nextT[1] ? (nextT[0] <= nextT[2] ? 0 : 2) : (nextT[1] <= nextT[2] ? 1 : 2);
        // The ray has left every box it was in up to where it leaves this one.
        if (!(nextT[a] <= tMax) || pass.settledBy(nextT[a]))
            break;
        at[a] += towards[a];
        if (at[a] < 0 || at[a] >= count[a])
            break;
        nextT[a] += deltaT[a];
    }
    return true;
}
