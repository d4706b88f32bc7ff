#include "csg/csgRayTarget.h"

#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <cmath>

namespace {
double along(const Vector3d& p, int axis) {
    return axis == 0 ? p.x : (axis == 1 ? p.y : p.z);
}

// The run axis of the face's point-in-face test: the face is seen along the
// axis its normal follows most closely, and its edges run along the first of
// the other two (x unless the face is seen along x).
int runAxisOf(const Vector3d& n) {
    const double ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
    if (ax >= ay && ax >= az)
        return 1;
    return 0;
}

// Below this many faces a walk over all of them costs less than the columns.
const size_t LEAST_FACES_FOR_COLUMNS = 256;
// A few faces per column, as for the sweep's index.
const double FACES_PER_COLUMN = 4.0;
const int MAX_COLUMNS = 2048;
// A point a face's edge tests still take as on the face lies this little
// outside its bound at most; the columns a ray crosses are widened by far
// more, relative to the coordinates, so rounding never loses a face.
const double COLUMN_MARGIN = 1e-6;
const double COLUMN_MARGIN_RELATIVE = 1e-9;
const double UPRIGHT_DRIFT = 1e-12;
} // namespace

csgRayTarget::csgRayTarget(const csgObject& solid) {
    faces.reserve(solid.getNumFaces());
    spans.reserve(solid.getNumFaces());
    for (unsigned g = 0; g < solid.getNumGroups(); ++g) {
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g))) {
            const Vector3d n = f->getNormal();
            const int axis = runAxisOf(n);
            const Vector3d& a = f->getA()->position;
            const Vector3d& b = f->getB()->position;
            const Vector3d& c = f->getC()->position;
            const double ra = along(a, axis), rb = along(b, axis), rc = along(c, axis);
            faces.push_back({n.x, n.y, n.z, f->getPlaneDistance(), axis, std::min({ra, rb, rc}),
                             std::max({ra, rb, rc}), f});
            spans.push_back({std::min({a.x, b.x, c.x}), std::max({a.x, b.x, c.x}), std::min({a.z, b.z, c.z}),
                             std::max({a.z, b.z, c.z})});
        }
        groupEnds.push_back(faces.size());
    }
    if (faces.size() >= LEAST_FACES_FOR_COLUMNS)
        buildColumns();
    spans.clear();
    spans.shrink_to_fit();
}

int csgRayTarget::column(double value, double origin, int count) const {
    const double at = std::floor((value - origin) / cellSize);
    if (!(at >= 0.0))
        return 0;
    return at >= count - 1 ? count - 1 : static_cast<int>(at);
}

void csgRayTarget::buildColumns() {
    double minX = spans[0].xMin, maxX = spans[0].xMax;
    double minZ = spans[0].zMin, maxZ = spans[0].zMax;
    for (const Span& b : spans) {
        minX = std::min(minX, b.xMin);
        maxX = std::max(maxX, b.xMax);
        minZ = std::min(minZ, b.zMin);
        maxZ = std::max(maxZ, b.zMax);
    }
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ))
        return;
    const double width = std::max(maxX - minX, 1e-9);
    const double depth = std::max(maxZ - minZ, 1e-9);
    cellSize = std::sqrt(width * depth * FACES_PER_COLUMN / static_cast<double>(spans.size()));
    cellSize = std::max({cellSize, width / MAX_COLUMNS, depth / MAX_COLUMNS});
    if (!std::isfinite(cellSize) || !(cellSize > 0.0))
        return;
    originX = minX;
    originZ = minZ;
    endX = maxX;
    endZ = maxZ;
    const int countX = std::max(1, std::min(MAX_COLUMNS, static_cast<int>(width / cellSize) + 1));
    const int countZ = std::max(1, std::min(MAX_COLUMNS, static_cast<int>(depth / cellSize) + 1));
    columnsX = countX;
    columnsZ = countZ;

    // Counted first, then filled: one allocation per array, none per column.
    first.assign(static_cast<size_t>(countX) * countZ + 1, 0);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::uint32_t> fill;
        if (pass == 1) {
            for (size_t k = 1; k < first.size(); ++k)
                first[k] += first[k - 1];
            entries.resize(first.back());
            fill.assign(first.begin(), first.end() - 1);
        }
        for (size_t i = 0; i < spans.size(); ++i) {
            const Span& b = spans[i];
            const int x0 = column(b.xMin, originX, countX), x1 = column(b.xMax, originX, countX);
            const int z0 = column(b.zMin, originZ, countZ), z1 = column(b.zMax, originZ, countZ);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x) {
                    const size_t k = static_cast<size_t>(z) * countX + x;
                    if (pass == 0)
                        ++first[k + 1];
                    else
                        entries[fill[k]++] = static_cast<std::uint32_t>(i);
                }
        }
    }
    stamp.assign(static_cast<size_t>(countX) * countZ, 0);
}

// Every column that the box of two ray points, widened, reaches, once per ray.
void csgRayTarget::addColumns(double x0, double z0, double x1, double z1) const {
    const double margin = COLUMN_MARGIN + COLUMN_MARGIN_RELATIVE * std::max({std::fabs(x0), std::fabs(x1),
                                                                             std::fabs(z0), std::fabs(z1)});
    const int cx0 = column(std::min(x0, x1) - margin, originX, columnsX);
    const int cx1 = column(std::max(x0, x1) + margin, originX, columnsX);
    const int cz0 = column(std::min(z0, z1) - margin, originZ, columnsZ);
    const int cz1 = column(std::max(z0, z1) + margin, originZ, columnsZ);
    for (int z = cz0; z <= cz1; ++z)
        for (int x = cx0; x <= cx1; ++x) {
            const size_t k = static_cast<size_t>(z) * columnsX + x;
            if (stamp[k] == currentStamp)
                continue;
            stamp[k] = currentStamp;
            gathered.insert(gathered.end(), entries.begin() + first[k], entries.begin() + first[k + 1]);
        }
}

const std::vector<std::uint32_t>& csgRayTarget::facesAlong(const Vector3d& start,
                                                           const Vector3d& direction) const {
    gathered.clear();
    if (++currentStamp == 0) {
        std::fill(stamp.begin(), stamp.end(), 0);
        currentStamp = 1;
    }
    // The part of the ray over the columns' ground, clipped by slabs: beyond
    // it no column holds a face.
    double tMin = 0.0, tMax = 0.0;
    // A ray this close to upright drifts less than the columns' margin
    // across any piece: it stays in the columns round its start.
    const double lengthXZ = std::hypot(direction.x, direction.z);
    const bool upright = !(lengthXZ > UPRIGHT_DRIFT);
    const double extent = std::max({endX - originX, endZ - originZ, cellSize});
    if (!upright) {
        tMax = (std::hypot(endX - originX, endZ - originZ) +
                std::hypot(start.x - originX, start.z - originZ) + extent) /
               lengthXZ;
        const double from[2] = {start.x, start.z};
        const double step[2] = {direction.x, direction.z};
        const double lo[2] = {originX - cellSize, originZ - cellSize};
        const double hi[2] = {endX + cellSize, endZ + cellSize};
        for (int axis = 0; axis < 2 && tMin <= tMax; ++axis) {
            if (step[axis] == 0.0) {
                if (from[axis] < lo[axis] || from[axis] > hi[axis])
                    tMax = -1.0;
                continue;
            }
            double t0 = (lo[axis] - from[axis]) / step[axis];
            double t1 = (hi[axis] - from[axis]) / step[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            tMin = std::max(tMin, t0);
            tMax = std::min(tMax, t1);
        }
    }
    if (tMin <= tMax) {
        // Steps of half a column along the ground, each step's box widened.
        const double stepT = 0.5 * cellSize / (upright ? 1.0 : lengthXZ);
        const double stepCount = upright ? 0.0 : std::ceil((tMax - tMin) / stepT);
        const int steps = static_cast<int>(std::min(stepCount, 4.0 * (columnsX + columnsZ) + 4.0));
        double t = tMin;
        for (int s = 0; s <= steps; ++s) {
            const double next = std::min(t + stepT, tMax);
            addColumns(start.x + direction.x * t, start.z + direction.z * t, start.x + direction.x * next,
                       start.z + direction.z * next);
            t = next;
        }
    }
    std::sort(gathered.begin(), gathered.end());
    gathered.erase(std::unique(gathered.begin(), gathered.end()), gathered.end());
    return gathered;
}
