#include "support/CsgRealSoak.h"

#include "csg/csgBound.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "game/WinMain.h"
#include "platform/Win32Api.h"
#include "support/CsgFixtures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {
// The three crater solids of the weapons: rocket and grenade, dynamite, shotgun.
const char* const CRATER_SOLIDS[3] = {"./csg/sphere", "./csg/sphereDynamite", "./csg/shotgunsphere"};
// Share of the craters that hit a steep face rather than the ground below a drop.
const int CLIFF_PERCENT = 25;
const int DROP_TRIES = 40;

double uniform(double lo, double hi) {
    return lo + (hi - lo) * crtRand() / CRT_RAND_MAX;
}

// A point on a random steep face, a little off it.
bool onCliff(const csgObject& piece, Vector3d* hit) {
    std::vector<const csgPolygon*> steep;
    for (unsigned g = 0; g < piece.getNumGroups(); ++g)
        for (const csgPolygon* f : *piece.getGroup(static_cast<int>(g)))
            if (std::fabs(f->getNormal().y) < 0.6)
                steep.push_back(f);
    if (steep.empty())
        return false;
    const csgPolygon* f = steep[static_cast<size_t>(crtRand()) % steep.size()];
    double u = uniform(0.0, 1.0);
    double v = uniform(0.0, 1.0);
    if (u + v > 1.0) {
        u = 1.0 - u;
        v = 1.0 - v;
    }
    const Vector3d& a = f->getA()->position;
    *hit = a + (f->getB()->position - a) * u + (f->getC()->position - a) * v +
           f->getNormal() * uniform(-0.5, 1.0);
    return true;
}

std::string failureLine(int crater, const char* solid, const Vector3d& at, const std::string& what) {
    char text[512];
    std::snprintf(text, sizeof text, "crater %d (%s at %.9g %.9g %.9g): %s", crater, solid, at.x, at.y, at.z,
                  what.c_str());
    return text;
}
} // namespace

// The highest point of the surface straight below (x, z), as a shell dropped
// from the sky would find it.
bool csgDropOnto(const csgObject& piece, double x, double z, Vector3d* hit) {
    bool found = false;
    for (unsigned g = 0; g < piece.getNumGroups(); ++g)
        for (const csgPolygon* f : *piece.getGroup(static_cast<int>(g))) {
            const Vector3d& a = f->getA()->position;
            const Vector3d& b = f->getB()->position;
            const Vector3d& c = f->getC()->position;
            const double det = (b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z);
            if (std::fabs(det) < 1e-12)
                continue;
            const double u = ((x - a.x) * (c.z - a.z) - (c.x - a.x) * (z - a.z)) / det;
            const double v = ((b.x - a.x) * (z - a.z) - (x - a.x) * (b.z - a.z)) / det;
            if (u < 0.0 || v < 0.0 || u + v > 1.0)
                continue;
            const double y = a.y + u * (b.y - a.y) + v * (c.y - a.y);
            if (!found || y > hit->y) {
                *hit = Vector3d(x, y, z);
                found = true;
            }
        }
    return found;
}

bool csgBlastPoint(const csgObject& piece, Vector3d* point) {
    if (crtRand() % 100 < CLIFF_PERCENT && onCliff(piece, point))
        return true;
    const csgBound& box = *piece.getBound();
    for (int t = 0; t < DROP_TRIES; ++t)
        if (csgDropOnto(piece, uniform(box.xMin, box.xMax), uniform(box.zMin, box.zMax), point)) {
            point->y += uniform(-1.0, 1.5);
            return true;
        }
    return false;
}

std::vector<CsgPiecePlacement> csgLevelPlacements() {
    std::vector<std::string> levels;
    loadLevelList(&levels);
    std::vector<CsgPiecePlacement> placements;
    for (const std::string& level : levels) {
        std::vector<GameLoader::PiecePlacement> pieces;
        GameLoader::readLevelFile(level, &pieces);
        for (const GameLoader::PiecePlacement& piece : pieces) {
            CsgPiecePlacement p;
            static_cast<GameLoader::PiecePlacement&>(p) = piece;
            p.level = level;
            placements.push_back(p);
        }
    }
    return placements;
}

namespace {
// Every vertex of the solid lies in the box.
bool liesWithin(const csgObject& solid, const csgBound& box) {
    const std::vector<csgVertex*>& vertices = solid.getVertices();
    return std::all_of(vertices.begin(), vertices.end(), [&box](const csgVertex* v) {
        const Vector3d& p = v->position;
        return p.x >= box.xMin && p.x <= box.xMax && p.y >= box.yMin && p.y <= box.yMax && p.z >= box.zMin &&
               p.z <= box.zMax;
    });
}

// One run: craters up to (not including) stopBefore are cut and checked; then
// the next crater is loaded and put in place but not cut, so a failing crater
// can be replayed and looked at.
CsgRealSoakResult runSoak(const CsgPiecePlacement& placement, unsigned seed, int craters, int maxFailures,
                          csgObject* piece, csgObject* pending,
                          csgObject::StitchReach reach = csgObject::StitchReach::NEAR_CUT) {
    CsgRealSoakResult result;
    if (!GameLoader::placePiece(piece, placement)) {
        result.failures = 1;
        result.messages.push_back("cannot load ./csg/" + placement.solid);
        return result;
    }
    crtSrand(seed);
    double volume = signedVolume(meshOf(*piece));
    for (int k = 0; k < craters && result.failures < maxFailures; ++k) {
        const char* solid = CRATER_SOLIDS[crtRand() % 3];
        Vector3d at;
        if (!csgBlastPoint(*piece, &at))
            break;
        // The blast point reaches the terrain as the float position of a
        // projectile, so it is rounded like one.
        const float fx = static_cast<float>(at.x), fy = static_cast<float>(at.y),
                    fz = static_cast<float>(at.z);
        csgObject own;
        csgObject* crater = pending && k == craters - 1 ? pending : &own;
        if (!crater->load(solid)) {
            ++result.failures;
            result.messages.push_back(std::string("cannot load ") + solid);
            break;
        }
        crater->translate(fx, fy, fz);
        if (crater == pending)
            break;
        const bool swallowed = liesWithin(*piece, *crater->getBound());
        piece->subtract(crater, reach);
        ++result.cut;

        const CsgMesh mesh = meshOf(*piece);
        // A crater round all that is left of the piece takes it whole: the
        // piece is gone, and so is the run.
        if (swallowed && mesh.faces.empty())
            break;
        const CsgClosedness closed = checkClosed(mesh);
        const double after = signedVolume(mesh);
        std::string problem;
        if (!closed.closed)
            problem += std::to_string(closed.badEdges) + " bad edges, e.g. " + closed.firstBad + "; ";
        if (after > volume + 1e-6)
            problem += "volume grew from " + std::to_string(volume) + " to " + std::to_string(after) + "; ";
        if (!cornersInVertexList(*piece))
            problem += "a corner is missing from the vertex list; ";
        if (!problem.empty()) {
            ++result.failures;
            result.messages.push_back(failureLine(k, solid, Vector3d(fx, fy, fz), problem));
        }
        volume = after;
    }
    result.mesh = describeExactly(*piece);
    return result;
}
} // namespace

CsgRealSoakResult csgRealSoak(const CsgPiecePlacement& placement, unsigned seed, int craters, int maxFailures,
                              csgObject::StitchReach reach) {
    csgObject piece;
    return runSoak(placement, seed, craters, maxFailures, &piece, nullptr, reach);
}

bool csgRealSoakReplay(const CsgPiecePlacement& placement, unsigned seed, int crater, csgObject* piece,
                       csgObject* pending) {
    const CsgRealSoakResult result = runSoak(placement, seed, crater + 1, 1, piece, pending);
    return result.failures == 0 && result.cut == crater;
}
