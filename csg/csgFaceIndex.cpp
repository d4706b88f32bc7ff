/*
 * Files face numbers by ground column in one flat array, so that a box query looks only at the
 * columns it covers. build() derives the cell size from the faces' extent and number, counts the
 * entries per column, then fills them in. query() collects the numbers, sorts out repeats and
 * tests the bounds themselves. Bounds are read again at query time through the borrowed pointers,
 * so the index must be rebuilt once a face moves or goes.
 */
#include "csg/csgFaceIndex.h"

#include "csg/csgBound.h"
#include "csg/csgPolygon.h"

#include <algorithm>
#include <cmath>

namespace {
// A few faces per column: a sweep's box then meets some tens of faces.
const double FACES_PER_COLUMN = 4.0;
// A column count no piece needs; beyond it the columns only grow wider.
const int MAX_COLUMNS = 2048;

// Bounds that merely touch count as meeting.
bool meets(const csgBound& b, const double min[3], const double max[3]) {
    return b.xMin <= max[0] && b.xMax >= min[0] && b.yMin <= max[1] && b.yMax >= min[1] && b.zMin <= max[2] &&
           b.zMax >= min[2];
}
} // namespace

void csgFaceIndex::clear() {
    built = false;
    faces.clear();
    first.clear();
    entries.clear();
    columnsX = columnsZ = 0;
}

// Values outside the grid land in its border columns. Faces and boxes go through the same
// clamping, so two that overlap in x and z share at least one column.
int csgFaceIndex::column(double value, double origin, int count) const {
    const double at = std::floor((value - origin) / cellSize);
    // Written as a negation so that NaN also goes to column 0.
    if (!(at >= 0.0))
        return 0;
    // Compared as a double before the cast, since a far value might not fit an int.
    return at >= count - 1 ? count - 1 : static_cast<int>(at);
}

void csgFaceIndex::build(const std::vector<const csgPolygon*>& solidFaces) {
    clear();
    faces = solidFaces;
    // Set before the empty check: an index over no faces is built too, and answers with nothing.
    built = true;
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
    // Keeps a flat extent from giving a zero cell size, by which column() divides.
    const double width = std::max(maxX - minX, 1e-9);
    const double depth = std::max(maxZ - minZ, 1e-9);
    // For 400 faces over 100 by 100 this gives sqrt(10000 * 4 / 400) = 10, hence 11 columns each
    // way.
    cellSize = std::sqrt(width * depth * FACES_PER_COLUMN / static_cast<double>(faces.size()));
    cellSize = std::max({cellSize, width / MAX_COLUMNS, depth / MAX_COLUMNS});
    if (!std::isfinite(cellSize) || !(cellSize > 0.0))
        cellSize = std::max(width, depth);
    originX = minX;
    originZ = minZ;
    columnsX = std::max(1, std::min(MAX_COLUMNS, static_cast<int>(width / cellSize) + 1));
    columnsZ = std::max(1, std::min(MAX_COLUMNS, static_cast<int>(depth / cellSize) + 1));

    // Counted first, then filled: one allocation per array, none per column.
    first.assign(static_cast<size_t>(columnsX) * columnsZ + 1, 0);
    auto span = [this](const csgPolygon* f, int* x0, int* x1, int* z0, int* z1) {
        const csgBound& b = *f->getBound();
        *x0 = column(b.xMin, originX, columnsX);
        *x1 = column(b.xMax, originX, columnsX);
        *z0 = column(b.zMin, originZ, columnsZ);
        *z1 = column(b.zMax, originZ, columnsZ);
    };
    int x0, x1, z0, z1;
    for (const csgPolygon* f : faces) {
        span(f, &x0, &x1, &z0, &z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                ++first[static_cast<size_t>(z) * columnsX + x + 1];
    }
    // Running sums turn counts into starts: counts 2, 0, 3 become 0, 2, 2, 5, the last being the
    // total.
    for (size_t k = 1; k < first.size(); ++k)
        first[k] += first[k - 1];
    entries.resize(first.back());
    // A moving copy of the starts, because query() needs first unchanged.
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (size_t i = 0; i < faces.size(); ++i) {
        span(faces[i], &x0, &x1, &z0, &z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                entries[fill[static_cast<size_t>(z) * columnsX + x]++] = static_cast<std::uint32_t>(i);
    }
}

void csgFaceIndex::query(const double min[3], const double max[3],
                         std::vector<const csgPolygon*>* out) const {
    out->clear();
    // Height is not checked here, as the columns ignore it; meets() rejects by y below.
    if (faces.empty() || !(min[0] <= max[0]) || !(min[2] <= max[2]))
        return;
    const int x0 = column(min[0], originX, columnsX);
    const int x1 = column(max[0], originX, columnsX);
    const int z0 = column(min[2], originZ, columnsZ);
    const int z1 = column(max[2], originZ, columnsZ);
    // A scratch list shared by all queries on this index, so they must not overlap.
    found.clear();
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const size_t k = static_cast<size_t>(z) * columnsX + x;
            found.insert(found.end(), entries.begin() + first[k], entries.begin() + first[k + 1]);
        }
    // A face spanning several columns is found once, and in the solid's order.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // Sharing a column is only a coarse match, so each bound is tested exactly.
    for (std::uint32_t i : found)
        if (meets(*faces[i]->getBound(), min, max))
            out->push_back(faces[i]);
}
