#include "csg/csgFaceGrid.h"

#include "csg/csgBound.h"
#include "csg/csgPolygon.h"

#include <algorithm>
#include <cmath>

namespace {
// A few faces per column: a sweep's box or a crater's bound then meets some
// tens of faces per column it covers.
const double FACES_PER_COLUMN = 4.0;
const int MAX_COLUMNS = 2048;
// Laid out again once the faces are this many times those it was laid out for.
const size_t OUTGROWN = 4;
// A point a face's edge tests still take as on the face lies this little
// outside its bound at most; the columns a ray crosses are widened by far
// more, relative to the coordinates, so rounding never loses a face.
const double RAY_MARGIN = 1e-6;
const double RAY_MARGIN_RELATIVE = 1e-9;
// A ray this close to upright drifts less than that margin across any
// piece: it stays in the columns round its start.
const double UPRIGHT_DRIFT = 1e-12;

bool meets(const csgBound& b, const double min[3], const double max[3]) {
    return b.xMin <= max[0] && b.xMax >= min[0] && b.yMin <= max[1] && b.yMax >= min[1] && b.zMin <= max[2] &&
           b.zMax >= min[2];
}
} // namespace

void csgFaceGrid::clear() {
    cells.clear();
    stamp.clear();
    columnsX = columnsZ = 0;
    count = 0;
    laidOutFor = 0;
}

void csgFaceGrid::build(const std::vector<csgPolygon*>& faces) {
    clear();
    if (faces.empty())
        return;
    double minX = faces[0]->getBound()->xMin, maxX = faces[0]->getBound()->xMax;
    double minZ = faces[0]->getBound()->zMin, maxZ = faces[0]->getBound()->zMax;
    for (const csgPolygon* f : faces) {
        const csgBound& b = *f->getBound();
        minX = std::min(minX, b.xMin);
        maxX = std::max(maxX, b.xMax);
        minZ = std::min(minZ, b.zMin);
        maxZ = std::max(maxZ, b.zMax);
    }
    const double width = std::max(maxX - minX, 1e-9);
    const double depth = std::max(maxZ - minZ, 1e-9);
    cellSize = std::sqrt(width * depth * FACES_PER_COLUMN / static_cast<double>(faces.size()));
    cellSize = std::max({cellSize, width / MAX_COLUMNS, depth / MAX_COLUMNS});
    if (!std::isfinite(cellSize) || !(cellSize > 0.0) || !std::isfinite(minX) || !std::isfinite(minZ))
        cellSize = 0.0;
    originX = cellSize > 0.0 ? minX : 0.0;
    originZ = cellSize > 0.0 ? minZ : 0.0;
    endX = cellSize > 0.0 ? maxX : 0.0;
    endZ = cellSize > 0.0 ? maxZ : 0.0;
    // A solid with no usable extent gets one column: every question then
    // sees every face, as a walk over them would.
    columnsX =
        cellSize > 0.0 ? std::max(1, std::min(MAX_COLUMNS, static_cast<int>(width / cellSize) + 1)) : 1;
    columnsZ =
        cellSize > 0.0 ? std::max(1, std::min(MAX_COLUMNS, static_cast<int>(depth / cellSize) + 1)) : 1;
    if (!(cellSize > 0.0))
        cellSize = 1.0;
    cells.assign(static_cast<size_t>(columnsX) * columnsZ, {});
    stamp.assign(cells.size(), 0);
    laidOutFor = faces.size();
    for (csgPolygon* f : faces)
        add(f);
}

int csgFaceGrid::column(double value, double origin, int columns) const {
    const double at = std::floor((value - origin) / cellSize);
    if (!(at >= 0.0))
        return 0;
    return at >= columns - 1 ? columns - 1 : static_cast<int>(at);
}

csgFaceGrid::Span csgFaceGrid::spanOf(double xMin, double zMin, double xMax, double zMax) const {
    return {column(xMin, originX, columnsX), column(xMax, originX, columnsX), column(zMin, originZ, columnsZ),
            column(zMax, originZ, columnsZ)};
}

csgFaceGrid::Span csgFaceGrid::spanOf(const csgPolygon* face) const {
    const csgBound& b = *face->getBound();
    return spanOf(b.xMin, b.zMin, b.xMax, b.zMax);
}

void csgFaceGrid::add(csgPolygon* face) {
    if (!isBuilt())
        return;
    if (count + 1 > OUTGROWN * std::max<size_t>(laidOutFor, 64)) {
        std::vector<csgPolygon*> all;
        all.reserve(count + 1);
        gather({0, columnsX - 1, 0, columnsZ - 1}, &all);
        inSolidOrder(&all);
        all.push_back(face);
        build(all);
        return;
    }
    const Span s = spanOf(face);
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x)
            cells[static_cast<size_t>(z) * columnsX + x].push_back(face);
    ++count;
}

void csgFaceGrid::remove(const csgPolygon* face) {
    if (!isBuilt())
        return;
    const Span s = spanOf(face);
    bool found = false;
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x) {
            std::vector<csgPolygon*>& cell = cells[static_cast<size_t>(z) * columnsX + x];
            const auto at = std::find(cell.begin(), cell.end(), face);
            if (at == cell.end())
                continue;
            *at = cell.back();
            cell.pop_back();
            found = true;
        }
    if (found)
        --count;
}

void csgFaceGrid::gather(const Span& span, std::vector<csgPolygon*>* out) const {
    if (++currentStamp == 0) {
        std::fill(stamp.begin(), stamp.end(), 0);
        currentStamp = 1;
    }
    for (int z = span.z0; z <= span.z1; ++z)
        for (int x = span.x0; x <= span.x1; ++x) {
            const size_t k = static_cast<size_t>(z) * columnsX + x;
            if (stamp[k] == currentStamp)
                continue;
            stamp[k] = currentStamp;
            out->insert(out->end(), cells[k].begin(), cells[k].end());
        }
}

// A face spanning several columns is found once, and in the solid's order.
void csgFaceGrid::inSolidOrder(std::vector<csgPolygon*>* faces) {
    std::sort(faces->begin(), faces->end(), [](const csgPolygon* p, const csgPolygon* q) {
        return p->getOrderKey() < q->getOrderKey() || (p->getOrderKey() == q->getOrderKey() && p < q);
    });
    faces->erase(std::unique(faces->begin(), faces->end()), faces->end());
}

void csgFaceGrid::query(const double min[3], const double max[3], std::vector<csgPolygon*>* out) const {
    out->clear();
    if (!isBuilt() || !(min[0] <= max[0]) || !(min[2] <= max[2]))
        return;
    gather(spanOf(min[0], min[2], max[0], max[2]), out);
    out->erase(std::remove_if(out->begin(), out->end(),
                              [&](const csgPolygon* f) { return !meets(*f->getBound(), min, max); }),
               out->end());
    inSolidOrder(out);
}

void csgFaceGrid::query(const csgBound& box, double margin, std::vector<csgPolygon*>* out) const {
    const double min[3] = {box.xMin - margin, box.yMin - margin, box.zMin - margin};
    const double max[3] = {box.xMax + margin, box.yMax + margin, box.zMax + margin};
    query(min, max, out);
}

void csgFaceGrid::facesAlong(const Vector3d& start, const Vector3d& direction,
                             std::vector<csgPolygon*>* out) const {
    out->clear();
    if (!isBuilt())
        return;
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
    if (!(tMin <= tMax))
        return;
    // Steps of half a column along the ground, each step's box widened; the
    // gather stamp keeps a column from being read twice.
    const double stepT = 0.5 * cellSize / (upright ? 1.0 : lengthXZ);
    const double stepCount = upright ? 0.0 : std::ceil((tMax - tMin) / stepT);
    const int steps = static_cast<int>(std::min(stepCount, 4.0 * (columnsX + columnsZ) + 4.0));
    if (++currentStamp == 0) {
        std::fill(stamp.begin(), stamp.end(), 0);
        currentStamp = 1;
    }
    const std::uint32_t rayStamp = currentStamp;
    double t = tMin;
    for (int s = 0; s <= steps; ++s) {
        const double next = std::min(t + stepT, tMax);
        const double x0 = start.x + direction.x * t, x1 = start.x + direction.x * next;
        const double z0 = start.z + direction.z * t, z1 = start.z + direction.z * next;
        const double margin = RAY_MARGIN + RAY_MARGIN_RELATIVE * std::max({std::fabs(x0), std::fabs(x1),
                                                                           std::fabs(z0), std::fabs(z1)});
        const Span span = spanOf(std::min(x0, x1) - margin, std::min(z0, z1) - margin,
                                 std::max(x0, x1) + margin, std::max(z0, z1) + margin);
        for (int z = span.z0; z <= span.z1; ++z)
            for (int x = span.x0; x <= span.x1; ++x) {
                const size_t k = static_cast<size_t>(z) * columnsX + x;
                if (stamp[k] == rayStamp)
                    continue;
                stamp[k] = rayStamp;
                out->insert(out->end(), cells[k].begin(), cells[k].end());
            }
        t = next;
    }
    inSolidOrder(out);
}
