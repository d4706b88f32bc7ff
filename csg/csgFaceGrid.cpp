#include "csg/csgFaceGrid.h"

#include "csg/csgBound.h"
#include "csg/csgPolygon.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A few faces per column: a sweep's box or a crater's bound then meets some
// tens of faces per column it covers.
const double FACES_PER_COLUMN = 4.0;
// Laid out again once the faces are this many times those it was laid out for.
const size_t OUTGROWN = 4;

float roundedDown(double value) {
    const float f = static_cast<float>(value);
    return static_cast<double>(f) > value ? std::nextafter(f, -std::numeric_limits<float>::infinity()) : f;
}

float roundedUp(double value) {
    const float f = static_cast<float>(value);
    return static_cast<double>(f) < value ? std::nextafter(f, std::numeric_limits<float>::infinity()) : f;
}

bool meets(const csgBound& b, const double min[3], const double max[3]) {
    return b.xMin <= max[0] && b.xMax >= min[0] && b.yMin <= max[1] && b.yMax >= min[1] && b.zMin <= max[2] &&
           b.zMax >= min[2];
}
} // namespace

void csgFaceGrid::clear() {
    built = false;
    columns.clear();
    cells.clear();
    cellFiled.clear();
    count = 0;
    laidOutFor = 0;
}

void csgFaceGrid::build(const std::vector<csgPolygon*>& faces) {
    clear();
    built = true;
    laidOutFor = faces.size();
    if (faces.empty())
        return;
    const csgBound* first = faces[0]->getBound();
    double minX = first->xMin, maxX = first->xMax, minZ = first->zMin, maxZ = first->zMax;
    for (const csgPolygon* f : faces) {
        const csgBound& b = *f->getBound();
        minX = std::min(minX, b.xMin);
        maxX = std::max(maxX, b.xMax);
        minZ = std::min(minZ, b.zMin);
        maxZ = std::max(maxZ, b.zMax);
    }
    // A solid with no usable extent gets one column: every question then
    // sees every face, as a walk over them would.
    if (!columns.layOut(minX, minZ, maxX, maxZ, faces.size(), FACES_PER_COLUMN))
        columns.layOut(0.0, 0.0, 0.0, 0.0, 1, 1.0);
    cells.assign(columns.size(), {});
    cellFiled.assign(columns.size(), {});
    for (csgPolygon* f : faces)
        add(f);
}

csgColumns::Span csgFaceGrid::spanOf(const csgPolygon* face) const {
    const csgBound& b = *face->getBound();
    return columns.spanOf(b.xMin, b.zMin, b.xMax, b.zMax);
}

void csgFaceGrid::add(csgPolygon* face) {
    if (!built)
        return;
    if (count + 1 > OUTGROWN * std::max<size_t>(laidOutFor, 64) || !columns.isLaidOut()) {
        std::vector<csgPolygon*> all;
        for (const std::vector<csgPolygon*>& cell : cells)
            all.insert(all.end(), cell.begin(), cell.end());
        inSolidOrder(&all);
        all.push_back(face);
        build(all);
        // The sort of every filed face held room for all of them; a query
        // needs room for a few columns' faces only.
        std::vector<Keyed>().swap(keyed);
        return;
    }
    const csgColumns::Span s = spanOf(face);
    const Filed filed = filedOf(face, s);
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x) {
            cells[columns.index(x, z)].push_back(face);
            cellFiled[columns.index(x, z)].push_back(filed);
        }
    const csgBound& b = *face->getBound();
    low = count == 0 ? b.yMin : std::min(low, b.yMin);
    high = count == 0 ? b.yMax : std::max(high, b.yMax);
    ++count;
}

void csgFaceGrid::remove(const csgPolygon* face) {
    if (!built || !columns.isLaidOut())
        return;
    const csgColumns::Span s = spanOf(face);
    bool found = false;
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x) {
            std::vector<csgPolygon*>& cell = cells[columns.index(x, z)];
            std::vector<Filed>& filed = cellFiled[columns.index(x, z)];
            const auto at = std::find(cell.begin(), cell.end(), face);
            if (at == cell.end())
                continue;
            filed[at - cell.begin()] = filed.back();
            filed.pop_back();
            *at = cell.back();
            cell.pop_back();
            found = true;
        }
    if (found)
        --count;
}

// A face spanning several columns is found once, and in the solid's order;
// sorted by key read once per face, not once per comparison.
void csgFaceGrid::inSolidOrder(std::vector<csgPolygon*>* faces) const {
    keyed.clear();
    for (csgPolygon* f : *faces)
        keyed.push_back({f->getOrderKey(), f});
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& p, const Keyed& q) { return p.key < q.key; });
    faces->clear();
    for (size_t k = 0; k < keyed.size(); ++k)
        if (k == 0 || keyed[k].face != keyed[k - 1].face)
            faces->push_back(keyed[k].face);
}

void csgFaceGrid::query(const double min[3], const double max[3], std::vector<csgPolygon*>* out) const {
    gather(min, max, out);
    inSolidOrder(out);
}

void csgFaceGrid::gather(const double min[3], const double max[3], std::vector<csgPolygon*>* out) const {
    out->clear();
    if (!columns.isLaidOut() || !(min[0] <= max[0]) || !(min[2] <= max[2]))
        return;
    const csgColumns::Span s = columns.spanOf(min[0], min[2], max[0], max[2]);
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x) {
            const std::vector<csgPolygon*>& cell = cells[columns.index(x, z)];
            const std::vector<Filed>& filed = cellFiled[columns.index(x, z)];
            for (size_t k = 0; k < cell.size(); ++k) {
                const Filed& b = filed[k];
                if (std::max(b.x0, s.x0) == x && std::max(b.z0, s.z0) == z && b.min[0] <= max[0] &&
                    b.max[0] >= min[0] && b.min[1] <= max[1] && b.max[1] >= min[1] && b.min[2] <= max[2] &&
                    b.max[2] >= min[2] && meets(*cell[k]->getBound(), min, max))
                    out->push_back(cell[k]);
            }
        }
}

csgFaceGrid::Filed csgFaceGrid::filedOf(const csgPolygon* face, const csgColumns::Span& span) {
    const csgBound& b = *face->getBound();
    return {{roundedDown(b.xMin), roundedDown(b.yMin), roundedDown(b.zMin)},
            {roundedUp(b.xMax), roundedUp(b.yMax), roundedUp(b.zMax)},
            span.x0,
            span.z0};
}

void csgFaceGrid::query(const csgBound& box, double margin, std::vector<csgPolygon*>* out) const {
    const double min[3] = {box.xMin - margin, box.yMin - margin, box.zMin - margin};
    const double max[3] = {box.xMax + margin, box.yMax + margin, box.zMax + margin};
    query(min, max, out);
}

const std::vector<std::uint32_t>& csgFaceGrid::columnsAlong(const Vector3d& start,
                                                            const Vector3d& direction) const {
    static const std::vector<std::uint32_t> none;
    return count == 0 ? none : columns.alongRay(start, direction, low, high);
}
