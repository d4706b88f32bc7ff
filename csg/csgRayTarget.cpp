#include "csg/csgRayTarget.h"

#include "csg/csgFaceGrid.h"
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
const double FACES_PER_COLUMN = 4.0;
} // namespace

csgRayTarget::csgRayTarget(const csgObject& solid, const csgFaceGrid* faceGrid)
    : grid(faceGrid), numGroups(solid.getNumGroups()) {
    if (grid)
        return;
    faces.reserve(solid.getNumFaces());
    for (unsigned g = 0; g < numGroups; ++g) {
        for (const csgPolygon* f : *solid.getGroup(static_cast<int>(g)))
            add(f);
        groupEnds.push_back(faces.size());
    }
    if (faces.size() >= LEAST_FACES_FOR_COLUMNS)
        fileByColumns();
}

void csgRayTarget::add(const csgPolygon* f) const {
    const Vector3d n = f->getNormal();
    const int axis = runAxisOf(n);
    const double ra = along(f->getA()->position, axis);
    const double rb = along(f->getB()->position, axis);
    const double rc = along(f->getC()->position, axis);
    faces.push_back(
        {n.x, n.y, n.z, f->getPlaneDistance(), axis, std::min({ra, rb, rc}), std::max({ra, rb, rc}), f});
}

void csgRayTarget::fileByColumns() {
    const auto spanOf = [this](const Face& f) {
        const csgBound& b = *f.face->getBound();
        return columns.spanOf(b.xMin, b.zMin, b.xMax, b.zMax);
    };
    double minX = faces[0].face->getBound()->xMin, maxX = faces[0].face->getBound()->xMax;
    double minZ = faces[0].face->getBound()->zMin, maxZ = faces[0].face->getBound()->zMax;
    low = faces[0].face->getBound()->yMin;
    high = faces[0].face->getBound()->yMax;
    for (const Face& f : faces) {
        const csgBound& b = *f.face->getBound();
        low = std::min(low, b.yMin);
        high = std::max(high, b.yMax);
        minX = std::min(minX, b.xMin);
        maxX = std::max(maxX, b.xMax);
        minZ = std::min(minZ, b.zMin);
        maxZ = std::max(maxZ, b.zMax);
    }
    if (!columns.layOut(minX, minZ, maxX, maxZ, faces.size(), FACES_PER_COLUMN))
        return;
    // Counted first, then filled: one allocation per array, none per column.
    first.assign(columns.size() + 1, 0);
    for (const Face& f : faces) {
        const csgColumns::Span s = spanOf(f);
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x)
                ++first[columns.index(x, z) + 1];
    }
    for (size_t k = 1; k < first.size(); ++k)
        first[k] += first[k - 1];
    entries.resize(first.back());
    std::vector<std::uint32_t> fill(first.begin(), first.end() - 1);
    for (size_t i = 0; i < faces.size(); ++i) {
        const csgColumns::Span s = spanOf(faces[i]);
        for (int z = s.z0; z <= s.z1; ++z)
            for (int x = s.x0; x <= s.x1; ++x)
                entries[fill[columns.index(x, z)]++] = static_cast<std::uint32_t>(i);
    }
}

void csgRayTarget::layOutFor(const Vector3d& start, const Vector3d& direction) const {
    if (columns.isLaidOut()) {
        candidates.clear();
        for (std::uint32_t k : columns.alongRay(start, direction, low, high))
            candidates.insert(candidates.end(), entries.begin() + first[k], entries.begin() + first[k + 1]);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        return;
    }
    if (!grid)
        return;
    grid->facesAlong(start, direction, &alongRay);
    faces.clear();
    groupEnds.assign(numGroups, 0);
    unsigned group = 0;
    for (const csgPolygon* f : alongRay) {
        while (group < numGroups && f->getGroupNumber() > group)
            groupEnds[group++] = faces.size();
        add(f);
    }
    while (group < numGroups)
        groupEnds[group++] = faces.size();
}
