// The last step of a difference: closing the hairline cracks that rounding
// leaves where the two solids' cuts disagree. Each face of a solid judges
// "on the plane" by its own distances, so one side of the cut can come out with
// a vertex lying on an edge of the other side (a T-junction), or with a face
// and its turned-over twin (a fin). Fins go; a face with such an edge is
// broken at the vertices on it. No vertex moves, so the shape stays.
#include "csg/csgObject.h"

#include "csg/csgConstants.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <utility>

namespace {
typedef std::pair<const csgVertex*, const csgVertex*> Edge;

// Rounds of stitching; one nearly always closes everything, a second takes
// the faces that had cracks on two of their edges.
const int STITCH_ROUNDS = 4;

// The parameter along from -> to of a point lying on the edge within the
// tolerance, strictly between its ends; negative when it does not.
double alongEdge(const Vector3d& p, const Vector3d& from, const Vector3d& to) {
    const Vector3d run = to - from;
    const double lengthSquared = run.dot(run);
    if (!(lengthSquared > 0.0))
        return -1.0;
    const double t = (p - from).dot(run) / lengthSquared;
    if (t <= 0.0 || t >= 1.0)
        return -1.0;
    if ((p - (from + run * t)).length() >= CSG_TOLERANCE)
        return -1.0;
    return t;
}
// The same three corners in the same turning sense, or in the other one.
bool sameCorners(const csgPolygon* f, const csgPolygon* g, bool turned) {
    const csgVertex* fc[3] = {f->getA(), f->getB(), f->getC()};
    const int step = turned ? 2 : 1;
    for (int k = 0; k < 3; ++k)
        if (g->getA() == fc[k] && g->getB() == fc[(k + step) % 3] && g->getC() == fc[(k + 2 * step) % 3])
            return true;
    return false;
}
} // namespace

bool csgObject::stitchRound() {
    std::map<Edge, int> directed;
    for (const auto& group : groups)
        for (const csgPolygon* f : *group) {
            ++directed[{f->getA(), f->getB()}];
            ++directed[{f->getB(), f->getC()}];
            ++directed[{f->getC(), f->getA()}];
        }
    std::set<Edge> open;
    std::set<csgVertex*> ends;
    for (const auto& entry : directed)
        if (!directed.count({entry.first.second, entry.first.first})) {
            open.insert(entry.first);
            ends.insert(const_cast<csgVertex*>(entry.first.first));
            ends.insert(const_cast<csgVertex*>(entry.first.second));
        }
    if (open.empty())
        return false;

    bool changed = false;
    for (const auto& group : groups) {
        const size_t count = group->size();
        for (size_t i = 0; i < count; ++i) {
            csgPolygon* f = (*group)[i];
            if (!f)
                continue;
            csgVertex* corner[3] = {f->getA(), f->getB(), f->getC()};
            const Vector2d uv[3] = {f->getUvA(), f->getUvB(), f->getUvC()};
            for (int k = 0; k < 3; ++k) {
                csgVertex* from = corner[k];
                csgVertex* to = corner[(k + 1) % 3];
                if (!open.count({from, to}))
                    continue;
                csgVertex* apex = corner[(k + 2) % 3];
                std::vector<std::pair<double, csgVertex*>> onEdge;
                for (csgVertex* v : ends) {
                    if (v == from || v == to || v == apex)
                        continue;
                    const double t = alongEdge(v->position, from->position, to->position);
                    if (t > 0.0)
                        onEdge.push_back({t, v});
                }
                if (onEdge.empty())
                    continue;
                std::sort(onEdge.begin(), onEdge.end());
                onEdge.push_back({1.0, to});
                // A fan from the opposite corner over the points on the edge,
                // unless one of its pieces would be no face at all.
                bool sound = true;
                const csgVertex* previous = from;
                for (const auto& point : onEdge) {
                    sound = sound && pieceKind(previous, point.second, apex) == PIECE_KEPT;
                    previous = point.second;
                }
                if (!sound)
                    continue;
                const Vector2d& apexUv = uv[(k + 2) % 3];
                csgVertex* last = from;
                Vector2d lastUv = uv[k];
                for (const auto& point : onEdge) {
                    const Vector2d pointUv =
                        point.second == to ? uv[(k + 1) % 3] : interpolateTexCoord(f, point.second->position);
                    addPieceUV(group.get(), last, point.second, apex, lastUv, pointUv, apexUv);
                    last = point.second;
                    lastUv = pointUv;
                }
                delete f;
                (*group)[i] = nullptr;
                changed = true;
                break;
            }
        }
        group->erase(std::remove(group->begin(), group->end(), nullptr), group->end());
    }
    return changed;
}

// A face of one solid and the turned-over copy of a face of the other that
// lies on it (both kept where the two judged "on the surface" differently)
// form a fin of no volume. The pair is no surface at all and goes. A face
// that a chain of breaks near the tolerance made twice is kept once.
void csgObject::dropDoubledFaces() {
    struct Place {
        csgFaceGroup* group;
        size_t index;
    };
    std::map<std::array<const csgVertex*, 3>, std::vector<Place>> byCorners;
    for (const auto& group : groups)
        for (size_t i = 0; i < group->size(); ++i) {
            const csgPolygon* f = (*group)[i];
            std::array<const csgVertex*, 3> key = {f->getA(), f->getB(), f->getC()};
            std::sort(key.begin(), key.end());
            byCorners[key].push_back({group.get(), i});
        }
    bool dropped = false;
    for (auto& entry : byCorners) {
        std::vector<Place>& places = entry.second;
        for (size_t p = 0; p < places.size(); ++p)
            for (size_t q = p + 1; q < places.size(); ++q) {
                csgPolygon*& f = (*places[p].group)[places[p].index];
                csgPolygon*& g = (*places[q].group)[places[q].index];
                if (!f || !g)
                    continue;
                const bool twin = sameCorners(f, g, false);
                if (!twin && !sameCorners(f, g, true))
                    continue;
                delete g;
                g = nullptr;
                if (!twin) {
                    delete f;
                    f = nullptr;
                }
                dropped = true;
            }
    }
    if (!dropped)
        return;
    for (const auto& group : groups)
        group->erase(std::remove(group->begin(), group->end(), nullptr), group->end());
}

void csgObject::stitchCracks() {
    dropDoubledFaces();
    for (int round = 0; round < STITCH_ROUNDS; ++round)
        if (!stitchRound())
            return;
}
