#include "csg/csgFaceGrid.h"

#include "csg/csgBound.h"
#include "csg/csgPolygon.h"
#include "csg/csgRayPass.h"
#include "csg/csgSweepPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// A few faces per column: a sweep's box or a crater's bound then meets some
// tens of faces per column it covers.
const double FACES_PER_COLUMN = 4.0;
// Laid out again once the faces are this many times those it was laid out for.
const size_t OUTGROWN = 4;
// Bands about as high as a column is wide, but no more band cells than this
// many per face laid out for: a tall piece gets higher bands.
const double BAND_CELLS_PER_FACE = 2.0;
// The records of a cell fetched ahead of the scan.
const size_t PREFETCHED = 4;
// How many faces ahead a layout fetches the face it will read.
const size_t PREFETCHED_FACES = 16;
// A band count no piece needs; the records number their bands in 16 bits.
const double MAX_BANDS = 2048.0;

// The least and greatest coordinate k of three corners.
inline void cornerRange(const Vector3 (&corners)[3], int k, float* lo, float* hi) {
    auto along = [k](const Vector3& v) { return k == 0 ? v.x : (k == 1 ? v.y : v.z); };
    const float a = along(corners[0]), b = along(corners[1]), c = along(corners[2]);
    *lo = std::min(a, std::min(b, c));
    *hi = std::max(a, std::max(b, c));
}

bool meets(const csgBound& b, const double min[3], const double max[3]) {
    return b.xMin <= max[0] && b.xMax >= min[0] && b.yMin <= max[1] && b.yMax >= min[1] && b.zMin <= max[2] &&
           b.zMax >= min[2];
}
} // namespace

void csgFaceGrid::clear() {
    built = false;
    columns.clear();
    bandCells.clear();
    cellStamp.clear();
    bandCount = 1;
    count = 0;
    laidOutFor = 0;
}

void csgFaceGrid::build(const std::vector<csgPolygon*>& faces) {
    clear();
    built = true;
    laidOutFor = faces.size();
    if (faces.empty())
        return;
    // Each face is read once, its next ones fetched meanwhile: a layout over
    // a cratered piece files tens of thousands of faces lying all over the
    // heap, in the middle of a cut, and would otherwise wait for every one
    // of them again in each pass below.
    struct Entry {
        csgBound bound;
        Filed filed;
    };
    std::vector<Entry> entries;
    entries.reserve(faces.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        if (i + PREFETCHED_FACES < faces.size()) {
            // The bound and the float corners lie on three lines of the face.
            const char* ahead = reinterpret_cast<const char*>(faces[i + PREFETCHED_FACES]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + 64);
            __builtin_prefetch(ahead + 128);
        }
        entries.push_back({*faces[i]->getBound(), filedOf(faces[i])});
    }
    csgBound all = entries[0].bound;
    for (const Entry& e : entries) {
        all.xMin = std::min(all.xMin, e.bound.xMin);
        all.xMax = std::max(all.xMax, e.bound.xMax);
        all.yMin = std::min(all.yMin, e.bound.yMin);
        all.yMax = std::max(all.yMax, e.bound.yMax);
        all.zMin = std::min(all.zMin, e.bound.zMin);
        all.zMax = std::max(all.zMax, e.bound.zMax);
    }
    // A solid with no usable extent gets one column: every question then
    // sees every face, as a walk over them would.
    if (!columns.layOut(all.xMin, all.zMin, all.xMax, all.zMax, faces.size(), FACES_PER_COLUMN))
        columns.layOut(0.0, 0.0, 0.0, 0.0, 1, 1.0);
    layOutBands(all.yMin, all.yMax, faces.size());
    // Counted first, so that every cell takes its room once rather than
    // growing record by record.
    std::vector<Place> places;
    places.reserve(entries.size());
    std::vector<std::uint32_t> inBand(bandCells.size());
    for (const Entry& e : entries) {
        places.push_back(placeOf(e.bound));
        const Place& p = places.back();
        for (int z = p.span.z0; z <= p.span.z1; ++z)
            for (int x = p.span.x0; x <= p.span.x1; ++x)
                for (int band = p.bands.y0; band <= p.bands.y1; ++band)
                    ++inBand[cellOf(x, z, band)];
    }
    for (size_t k = 0; k < bandCells.size(); ++k)
        bandCells[k].reserve(inBand[k]);
    for (size_t i = 0; i < entries.size(); ++i)
        file(entries[i].filed, entries[i].bound, places[i]);
}

void csgFaceGrid::layOutBands(double bottom, double top, size_t faces) {
    const double height = top - bottom;
    const double most =
        std::min(MAX_BANDS, std::max(1.0, BAND_CELLS_PER_FACE * static_cast<double>(faces) / columns.size()));
    const double wanted = std::ceil(height / columns.getCellSize());
    bandOrigin = bottom;
    bandCount = 1;
    bandHeight = 1.0;
    if (std::isfinite(height) && height > 0.0 && wanted > 1.0) {
        bandCount = static_cast<int>(std::min(wanted, most));
        bandHeight = height / bandCount;
    }
    bandCells.assign(columns.size() * bandCount, {});
    // Laid out with the cells rather than at the first ray, which falls in
    // the middle of a cut.
    cellStamp.assign(bandCells.size(), 0);
    rayStamp = 0;
}

csgFaceGrid::Bands csgFaceGrid::bandsOf(double yMin, double yMax) const {
    if (!(yMin <= yMax))
        return {0, bandCount - 1};
    return {csgColumns::slot(yMin, bandOrigin, bandHeight, bandCount),
            csgColumns::slot(yMax, bandOrigin, bandHeight, bandCount)};
}

csgColumns::Span csgFaceGrid::spanOf(const csgBound& b) const {
    return columns.spanOf(b.xMin, b.zMin, b.xMax, b.zMax);
}

void csgFaceGrid::add(csgPolygon* face) {
    if (!built)
        return;
    if (count + 1 > OUTGROWN * std::max<size_t>(laidOutFor, 64) || !columns.isLaidOut()) {
        std::vector<csgPolygon*> all = filedFaces();
        all.push_back(face);
        build(all);
        return;
    }
    const csgBound& b = *face->getBound();
    file(filedOf(face), b, placeOf(b));
}

csgFaceGrid::Place csgFaceGrid::placeOf(const csgBound& b) const {
    return {spanOf(b), bandsOf(b.yMin, b.yMax)};
}

// Each face once, taken from the first cell of its span; in the grid's
// order, which no question depends on: they answer in the solid's order.
std::vector<csgPolygon*> csgFaceGrid::filedFaces() const {
    std::vector<csgPolygon*> all;
    all.reserve(count);
    const csgColumns::Span every = columns.all();
    for (int z = 0; z <= every.z1; ++z)
        for (int x = 0; x <= every.x1; ++x)
            for (int band = 0; band < bandCount; ++band)
                for (const Filed& f : bandCells[cellOf(x, z, band)])
                    if (f.x0 == x && f.z0 == z && f.y0 == band)
                        all.push_back(f.face);
    return all;
}

void csgFaceGrid::file(Filed filed, const csgBound& b, const Place& place) {
    const csgColumns::Span& s = place.span;
    filed.x0 = static_cast<std::int16_t>(s.x0);
    filed.z0 = static_cast<std::int16_t>(s.z0);
    filed.y0 = static_cast<std::int16_t>(place.bands.y0);
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x)
            for (int band = place.bands.y0; band <= place.bands.y1; ++band)
                bandCells[cellOf(x, z, band)].push_back(filed);
    low = count == 0 ? b.yMin : std::min(low, b.yMin);
    high = count == 0 ? b.yMax : std::max(high, b.yMax);
    ++count;
}

void csgFaceGrid::remove(const csgPolygon* face) {
    if (!built || !columns.isLaidOut())
        return;
    const csgColumns::Span s = spanOf(*face->getBound());
    const Bands y = bandsOf(face->getBound()->yMin, face->getBound()->yMax);
    bool found = false;
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x)
            for (int band = y.y0; band <= y.y1; ++band) {
                std::vector<Filed>& filed = bandCells[cellOf(x, z, band)];
                const auto record = std::find_if(filed.begin(), filed.end(),
                                                 [face](const Filed& f) { return f.face == face; });
                if (record == filed.end())
                    continue;
                *record = filed.back();
                filed.pop_back();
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

template <typename Visit>
void csgFaceGrid::eachFiled(const double min[3], const double max[3], Visit visit) const {
    if (!columns.isLaidOut() || !(min[0] <= max[0]) || !(min[2] <= max[2]))
        return;
    const csgColumns::Span s = columns.spanOf(min[0], min[2], max[0], max[2]);
    const Bands y = bandsOf(min[1], max[1]);
    // The cells' records lie apart on the heap: asked for all at once, their
    // first lines arrive together rather than one after another.
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x)
            for (int band = y.y0; band <= y.y1; ++band) {
                const std::vector<Filed>& cell = bandCells[cellOf(x, z, band)];
                for (size_t k = 0; k < cell.size() && k < PREFETCHED; ++k)
                    __builtin_prefetch(&cell[k]);
            }
    for (int z = s.z0; z <= s.z1; ++z)
        for (int x = s.x0; x <= s.x1; ++x)
            for (int band = y.y0; band <= y.y1; ++band)
                for (const Filed& f : bandCells[cellOf(x, z, band)])
                    if (std::max<int>(f.x0, s.x0) == x && std::max<int>(f.z0, s.z0) == z &&
                        std::max<int>(f.y0, y.y0) == band)
                        visit(f);
}

void csgFaceGrid::gather(const double min[3], const double max[3], std::vector<csgPolygon*>* out) const {
    out->clear();
    eachFiled(min, max, [&](const Filed& f) {
        if (mayMeet(f, min, max) && meets(*f.face->getBound(), min, max))
            out->push_back(f.face);
    });
}

size_t csgFaceGrid::nearPath(const csgSweepPath& path, std::vector<csgPolygon*>* out) const {
    const double* min = path.boxMin();
    const double* max = path.boxMax();
    size_t found = 0;
    keyed.clear();
    eachFiled(min, max, [&](const Filed& f) {
        // The collision module takes the float corners: a face whose
        // corners all lie beyond one side of the box cannot be touched.
        for (int k = 0; k < 3; ++k) {
            float lo, hi;
            cornerRange(f.corners, k, &lo, &hi);
            if (hi < min[k] || lo > max[k])
                return;
        }
        ++found;
        if (path.mayReach(f.corners, f.planeIsSure))
            keyed.push_back({f.key, f.face});
    });
    std::sort(keyed.begin(), keyed.end(), [](const Keyed& p, const Keyed& q) { return p.key < q.key; });
    out->clear();
    for (const Keyed& k : keyed)
        out->push_back(k.face);
    return found;
}

// Where it is filed is set as it is filed.
csgFaceGrid::Filed csgFaceGrid::filedOf(csgPolygon* face) {
    return {{face->getFloatCorner(0), face->getFloatCorner(1), face->getFloatCorner(2)},
            csgSweepPath::planeIsSure(*face),
            face->getOrderKey(),
            face,
            0,
            0,
            0};
}

// A float corner lies within half a unit in the last place of the double
// one: widened by a whole unit (relative, and absolute for the smallest
// numbers) the corners' bounds hold the face's bound.
bool csgFaceGrid::mayMeet(const Filed& filed, const double min[3], const double max[3]) {
    const double ROUNDING = std::ldexp(1.0, -23);
    const double TINY = 1e-37;
    for (int k = 0; k < 3; ++k) {
        float lo, hi;
        cornerRange(filed.corners, k, &lo, &hi);
        if (lo - (std::fabs(lo) * ROUNDING + TINY) > max[k] ||
            hi + (std::fabs(hi) * ROUNDING + TINY) < min[k])
            return false;
    }
    return true;
}

void csgFaceGrid::query(const csgBound& box, double margin, std::vector<csgPolygon*>* out) const {
    const double min[3] = {box.xMin - margin, box.yMin - margin, box.zMin - margin};
    const double max[3] = {box.xMax + margin, box.yMax + margin, box.zMax + margin};
    query(min, max, out);
}

bool csgFaceGrid::along(const Vector3d& start, const Vector3d& direction, csgRayPass& pass) const {
    if (count == 0)
        return true;
    if (++rayStamp == 0) {
        std::fill(cellStamp.begin(), cellStamp.end(), 0);
        rayStamp = 1;
    }
    for (const csgColumns::RayStep& step : columns.alongRay(start, direction, low, high)) {
        const Bands y = bandsOf(step.yLow, step.yHigh);
        for (int z = step.span.z0; z <= step.span.z1; ++z)
            for (int x = step.span.x0; x <= step.span.x1; ++x)
                for (int band = y.y0; band <= y.y1; ++band) {
                    const size_t k = cellOf(x, z, band);
                    if (cellStamp[k] == rayStamp)
                        continue;
                    cellStamp[k] = rayStamp;
                    for (const Filed& f : bandCells[k])
                        if (!pass.take(csgRayFace(f.face)))
                            return false;
                }
        if (pass.settledBy(step.tEnd))
            break;
    }
    return true;
}
