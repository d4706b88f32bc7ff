#include "csg/csgColumns.h"

#include "csg/csgSlabClip.h"

#include <algorithm>
#include <cmath>

namespace {
// A column count no piece needs; beyond it the columns only grow wider.
const int MAX_COLUMNS = 2048;
// A point a face's edge tests still take as on the face lies this little
// outside its bound at most; the columns a ray crosses are widened by far
// more, relative to the coordinates, so rounding never loses a face.
const double RAY_MARGIN = 1e-6;
const double RAY_MARGIN_RELATIVE = 1e-9;
// A ray this close to upright drifts less than that margin across any
// piece: it stays in the columns round its start.
const double UPRIGHT_DRIFT = 1e-12;
} // namespace

bool csgColumns::layOut(double minX, double minZ, double maxX, double maxZ, size_t faces,
                        double facesPerColumn) {
    clear();
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minZ) || !std::isfinite(maxZ) ||
        faces == 0)
        return false;
    const double width = std::max(maxX - minX, 1e-9);
    const double depth = std::max(maxZ - minZ, 1e-9);
    double size = std::sqrt(width * depth * facesPerColumn / static_cast<double>(faces));
    size = std::max({size, width / MAX_COLUMNS, depth / MAX_COLUMNS});
    if (!std::isfinite(size) || !(size > 0.0))
        return false;
    cellSize = size;
    originX = minX;
    originZ = minZ;
    endX = maxX;
    endZ = maxZ;
    countX = std::max(1, std::min(MAX_COLUMNS, static_cast<int>(width / cellSize) + 1));
    countZ = std::max(1, std::min(MAX_COLUMNS, static_cast<int>(depth / cellSize) + 1));
    return true;
}

int csgColumns::slot(double value, double origin, double size, int count) {
    const double at = std::floor((value - origin) / size);
    if (!(at >= 0.0))
        return 0;
    return at >= count - 1 ? count - 1 : static_cast<int>(at);
}

csgColumns::Span csgColumns::spanOf(double xMin, double zMin, double xMax, double zMax) const {
    return {slot(xMin, originX, cellSize, countX), slot(xMax, originX, cellSize, countX),
            slot(zMin, originZ, cellSize, countZ), slot(zMax, originZ, cellSize, countZ)};
}

// Up or down from the start in the columns round it, from tFrom to tTo
// along the ray in steps half a column high, the last one going as far as
// the faces go.
void csgColumns::uprightSteps(const Vector3d& start, double up, double tFrom, double tTo,
                              double margin) const {
    const double m = RAY_MARGIN + RAY_MARGIN_RELATIVE * std::max(std::fabs(start.x), std::fabs(start.z));
    const Span span = spanOf(start.x - m, start.z - m, start.x + m, start.z + m);
    const double stepT = 0.5 * cellSize / std::fabs(up);
    const int stepsTaken = static_cast<int>(
        std::max(1.0, std::min(std::ceil((tTo - tFrom) / stepT), 4.0 * (countX + countZ) + 4.0)));
    for (int s = 0; s < stepsTaken; ++s) {
        const double t = tFrom + stepT * s;
        const double next = s + 1 == stepsTaken ? tTo : tFrom + stepT * (s + 1);
        const double y0 = start.y + up * t, y1 = start.y + up * next;
        steps.push_back({span, std::min(y0, y1) - margin, std::max(y0, y1) + margin, next});
    }
}

const std::vector<csgColumns::RayStep>& csgColumns::alongRay(const Vector3d& start, const Vector3d& direction,
                                                             double low, double high) const {
    steps.clear();
    if (!isLaidOut())
        return steps;
    // The part of the ray over the columns' ground, clipped by slabs: beyond
    // it no column holds a face.
    const double lengthXZ = std::hypot(direction.x, direction.z);
    const bool upright = !(lengthXZ > UPRIGHT_DRIFT);
    double tMin = 0.0, tMax = 0.0;
    if (!upright) {
        tMax = (std::hypot(endX - originX, endZ - originZ) +
                std::hypot(start.x - originX, start.z - originZ) + 4.0 * cellSize) /
               lengthXZ;
        const double from[2] = {start.x, start.z};
        const double step[2] = {direction.x, direction.z};
        const double lo[2] = {originX - cellSize, originZ - cellSize};
        const double hi[2] = {endX + cellSize, endZ + cellSize};
        clipToSlabs(from, step, lo, hi, 2, &tMin, &tMax);
    }
    // Above or below every face the ray meets none either.
    const double margin = RAY_MARGIN + RAY_MARGIN_RELATIVE * std::max(std::fabs(low), std::fabs(high));
    if (direction.y != 0.0) {
        double t0 = (low - margin - start.y) / direction.y;
        double t1 = (high + margin - start.y) / direction.y;
        if (t0 > t1)
            std::swap(t0, t1);
        if (t1 < 0.0 || !(t0 <= t1))
            return steps;
        if (upright) {
            uprightSteps(start, direction.y, std::max(t0, 0.0), t1, margin);
            return steps;
        }
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
    } else if (start.y < low - margin || start.y > high + margin) {
        return steps;
    }
    if (!(tMin <= tMax))
        return steps;
    // Steps of half a column along the ground, each step's box widened.
    const double stepT = 0.5 * cellSize / (upright ? 1.0 : lengthXZ);
    const double stepCount = upright ? 0.0 : std::ceil((tMax - tMin) / stepT);
    const int stepsTaken = static_cast<int>(std::min(stepCount, 4.0 * (countX + countZ) + 4.0));
    double t = tMin;
    for (int s = 0; s <= stepsTaken; ++s) {
        const double next = std::min(t + stepT, tMax);
        const double x0 = start.x + direction.x * t, x1 = start.x + direction.x * next;
        const double y0 = start.y + direction.y * t, y1 = start.y + direction.y * next;
        const double z0 = start.z + direction.z * t, z1 = start.z + direction.z * next;
        const double m =
            RAY_MARGIN + RAY_MARGIN_RELATIVE * std::max({std::fabs(x0), std::fabs(x1), std::fabs(y0),
                                                         std::fabs(y1), std::fabs(z0), std::fabs(z1)});
        steps.push_back(
            {spanOf(std::min(x0, x1) - m, std::min(z0, z1) - m, std::max(x0, x1) + m, std::max(z0, z1) + m),
             std::min(y0, y1) - m, std::max(y0, y1) + m, next});
        t = next;
    }
    return steps;
}
