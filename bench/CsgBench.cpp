// The crater benchmark. Every figure it prints is a ratio of timings taken
// side by side in this one run, on this machine, at this moment:
//   - one crater into slabs of 4k to 264k faces, against CGAL when it is there:
//     slabs that grow round the crater, and slabs whose cells shrink under it;
//   - 50 craters in a row on the 17k-face slab, the last ten against the first;
//   - 100 craters of each of the game's crater solids on each terrain piece,
//     median and worst cut;
//   - a frame of gravity for creatures standing on each piece, before and
//     after those craters, and through the face index against every face;
//   - the same sweeps alone, with the faces each meets, handed every face of
//     its box against only those near its path;
//   - every vertex's normal recomputed once on a cratered slab, against the cut;
//   - the crater fuzz target's cuts on a piece it found, against the game's pieces;
//   - a blast's crater solid read from its file, against a copy of it read once;
//   - a piece's heap after 25, 50 and 100 craters, against the same faces
//     loaded fresh from a file;
//   - one crater into slabs of 4k to 264k faces whose vertex buffers are
//     made, filling them whole against only from the first record the cut
//     changed (this table needs a display: scripts/bench.sh gives it one).
// Run it from the data folder ("./csg", "./level"); scripts/bench.sh does.
#include "CgalReference.h"
#include "LiveHeap.h"
#include "collision/CollisionDetection.h"
#include "collision/CollisionPacket.h"
#include "core/ModuleManager.h"
#include "core/SceneNode.h"
#include "csg/csgBound.h"
#include "csg/csgObject.h"
#include "csg/csgVertex.h"
#include "game/CraterSolids.h"
#include "platform/Win32Api.h"
#include "support/CsgFixtures.h"
#include "support/CsgRealSoak.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace {
const char* const CRATER_SOLIDS[3] = {"./csg/sphere", "./csg/sphereDynamite", "./csg/shotgunsphere"};
const csgObject::SweepFaces NEAR_PATH = csgObject::SweepFaces::NEAR_PATH;
const int CRATER_MAKES = 200;

template <typename Work> double secondsOf(Work work) {
    const auto t0 = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double mean(const std::vector<double>& values, size_t from, size_t to) {
    return std::accumulate(values.begin() + from, values.begin() + to, 0.0) / static_cast<double>(to - from);
}

double uniform(double lo, double hi) {
    return lo + (hi - lo) * crtRand() / CRT_RAND_MAX;
}

// The used vertices and faces of a solid, for the reference.
CgalMesh cgalMeshOf(const csgObject& solid) {
    const CsgMesh mesh = meshOf(solid);
    CgalMesh out;
    std::vector<int> renumber(mesh.positions.size(), -1);
    for (const auto& f : mesh.faces) {
        std::array<int, 3> face;
        for (int k = 0; k < 3; ++k) {
            int& to = renumber[f[k]];
            if (to < 0) {
                to = static_cast<int>(out.positions.size());
                const Vector3d& p = mesh.positions[f[k]];
                out.positions.push_back({p.x, p.y, p.z});
            }
            face[k] = to;
        }
        out.faces.push_back(face);
    }
    return out;
}

// The heightfield cells of the 4k-face slab are 2.5 units wide.
const double CELL_WIDTH = 2.5;

// A closed slab of cells x cells heightfield cells, centred on the origin and
// `across` units wide: 80 by default, the 4k-face slab's width.
std::string slabText(int cells, double across = 32 * CELL_WIDTH) {
    const double half = 0.5 * across;
    return csgSlabText(-half, -half, half, half, cells, -10.0,
                       [](double x, double z) { return csgHills(x, z, 0.0); });
}

// A closed latitude-longitude sphere of radius 7 and 352 faces.
std::string craterText() {
    return csgUvSphereText(Vector3d(0, 0, 0), 7.0, 16, 12);
}

void loadCraterAt(csgObject* crater, const std::string& path, double x, double z) {
    crater->load(path);
    crater->translate(x, csgHills(x, z, 0.0), z);
}

// A piece as the game has it when the first shot lands: its draw arrays
// built at load and its face grid made by the first frame's sweeps.
void readyAsInTheGame(csgObject* terrain) {
    terrain->buildArrays();
    const csgBound& box = *terrain->getBound();
    CollisionPacket packet;
    packet.ellipsoidRadius = Vector3(1.0f, 1.0f, 1.0f);
    packet.basePoint = Vector3(static_cast<float>(box.xMin), static_cast<float>(box.yMax + 2.0),
                               static_cast<float>(box.zMin));
    packet.velocity = Vector3(0.0f, -1.0f, 0.0f);
    terrain->collide(&packet);
}

// The crater meets the same terrain on every slab of the wide series: its
// cells keep their width and the slab grows round it, so the table shows what
// the terrain beyond the crater costs. On the dense series the slab keeps its
// width and its cells shrink, so the crater itself meets and makes about 64
// times as many faces on the last row as on the first.
void slabTable(const TempDir& dir, bool wide) {
    std::printf("\nOne crater (UV sphere r 7, 352 faces) into a closed slab, %s, median of the repeats;\n"
                "the slab fresh from its file, and ready as in the game (arrays built, one sweep done)\n",
                wide ? "its cells 2.5 units wide whatever its size (the crater meets the same terrain)"
                     : "80 units wide whatever its cells (the crater meets ever more faces)");
    std::printf("| slab faces | fresh ms | ready ms | CGAL ms | fresh / CGAL | ready / CGAL |\n"
                "|---|---|---|---|---|---|\n");
    const std::string crater = writeCsg(dir.path(), "crater", craterText());
    // The first cuts of a run meet a heap that has not grown yet, and pay for
    // every page they touch first: one untimed cut into the largest slab
    // lets every row meet the heap as the later rows would.
    {
        csgObject terrain, sphere;
        terrain.load(writeCsg(dir.path(), "warm", slabText(256, 256 * CELL_WIDTH)));
        readyAsInTheGame(&terrain);
        loadCraterAt(&sphere, crater, 3.3, -2.1);
        terrain.subtract(&sphere);
    }
    std::vector<double> ours;
    for (int cells : {32, 64, 128, 256}) {
        const std::string slab = writeCsg(dir.path(), "slab" + std::to_string(cells),
                                          wide ? slabText(cells, cells * CELL_WIDTH) : slabText(cells));
        const int repeats = cells >= 256 ? 3 : 7;
        std::vector<double> fresh, ready, reference;
        size_t faces = 0;
        for (int r = 0; r < repeats; ++r) {
            csgObject terrain, sphere, readyTerrain, readySphere;
            terrain.load(slab);
            readyTerrain.load(slab);
            readyAsInTheGame(&readyTerrain);
            loadCraterAt(&sphere, crater, 3.3, -2.1);
            loadCraterAt(&readySphere, crater, 3.3, -2.1);
            faces = terrain.getNumFaces();
            if (cgalAvailable())
                reference.push_back(cgalDifferenceSeconds(cgalMeshOf(terrain), cgalMeshOf(sphere)));
            fresh.push_back(secondsOf([&] { terrain.subtract(&sphere); }));
            ready.push_back(secondsOf([&] { readyTerrain.subtract(&readySphere); }));
        }
        ours.push_back(median(ready));
        const double cgal = cgalAvailable() ? median(reference) : 0.0;
        if (cgalAvailable())
            std::printf("| %zu | %.2f | %.2f | %.2f | %.3f x | %.3f x |\n", faces, 1e3 * median(fresh),
                        1e3 * median(ready), 1e3 * cgal, median(fresh) / cgal, median(ready) / cgal);
        else
            std::printf("| %zu | %.2f | %.2f | (no CGAL) | - | - |\n", faces, 1e3 * median(fresh),
                        1e3 * median(ready));
    }
    std::printf("264k-face cut / 4k-face cut, ready: %.2f x\n", ours.back() / ours.front());
}

// Scheduling noise on a shared machine is far larger than the change from one
// crater to the next: every crater of a sequence is cut into this many copies
// of the terrain in turn, and its time is the median of the copies'.
const int COPIES = 3;

// The first ten craters of the row and the last ten are timed in turns, a
// first one and then a last one, so that the ratio of the two means is taken
// at the same moments: slow stretches of a shared machine fall on both alike.
// The last ten are cut into copies that took the forty before them untimed.
void accumulatedCraters(const TempDir& dir) {
    const std::string slab = writeCsg(dir.path(), "slab64", slabText(64));
    const std::string crater = writeCsg(dir.path(), "crater", craterText());
    crtSrand(50);
    std::vector<std::pair<double, double>> sites(50);
    for (auto& site : sites) {
        site.first = uniform(-30, 30);
        site.second = uniform(-30, 30);
    }
    csgObject early[COPIES], late[COPIES];
    for (int c = 0; c < COPIES; ++c)
        for (csgObject* terrain : {&early[c], &late[c]}) {
            terrain->load(slab);
            readyAsInTheGame(terrain);
        }
    const size_t facesBefore = early[0].getNumFaces();
    auto cutInto = [&](csgObject* copies, int k) {
        std::vector<double> copyTimes;
        for (int c = 0; c < COPIES; ++c) {
            csgObject sphere;
            loadCraterAt(&sphere, crater, sites[k].first, sites[k].second);
            copyTimes.push_back(secondsOf([&] { copies[c].subtract(&sphere); }));
        }
        return median(copyTimes);
    };
    for (int k = 0; k < 40; ++k)
        cutInto(late, k);
    std::vector<double> first, last;
    for (int k = 0; k < 10; ++k) {
        first.push_back(cutInto(early, k));
        last.push_back(cutInto(late, 40 + k));
    }
    std::printf("\n50 craters in a row on the 17k-face slab (%zu faces, then %zu), each the median of %d\n"
                "copies cut side by side, the first ten and the last ten in turns\n",
                facesBefore, late[0].getNumFaces(), COPIES);
    const double firstMean = mean(first, 0, 10), lastMean = mean(last, 0, 10);
    std::printf("first ten %.2f ms, last ten %.2f ms: last / first %.2f x\n", 1e3 * firstMean, 1e3 * lastMean,
                lastMean / firstMean);
}

// The share of a cut that shading the whole solid again would take.
void normalsOfCrateredSlab(const TempDir& dir) {
    std::printf("\nEvery vertex's normal recomputed once on a cratered slab\n");
    const std::string crater = writeCsg(dir.path(), "crater", craterText());
    for (int cells : {32, 64}) {
        csgObject terrain, sphere;
        terrain.load(writeCsg(dir.path(), "slab" + std::to_string(cells), slabText(cells)));
        loadCraterAt(&sphere, crater, 3.3, -2.1);
        const double cut = secondsOf([&] { terrain.subtract(&sphere); });
        const double normals = secondsOf([&] {
            for (csgVertex* v : terrain.getVertices())
                v->computeNormal();
        });
        std::printf("%zu faces: normals %.2f ms, cut %.2f ms: normals / cut %.3f x\n", terrain.getNumFaces(),
                    1e3 * normals, 1e3 * cut, normals / cut);
    }
}

// One placement per terrain solid of the game.
std::vector<CsgPiecePlacement> onePerSolid() {
    std::vector<CsgPiecePlacement> pieces;
    for (const CsgPiecePlacement& p : csgLevelPlacements())
        if (std::none_of(pieces.begin(), pieces.end(),
                         [&p](const CsgPiecePlacement& q) { return q.solid == p.solid; }))
            pieces.push_back(p);
    return pieces;
}

// A creature's ellipsoid, and its fall in one frame of the game at 60 frames
// a second.
const Vector3 CREATURE_RADII(2.0f, 5.0f, 2.0f);
const Vector3 FRAME_FALL(0.0f, -20.0f / 60.0f, 0.0f);

// Where a body of the given radii dropped onto the piece at (x, z) comes to
// rest, through the game's own sweep.
bool groundBelow(SceneNode* root, const csgBound& box, const Vector3& radii, double x, double z,
                 Vector3* ground) {
    const double above = 2.0 * radii.y + 4.0;
    CollisionPacket packet;
    packet.ellipsoidRadius = radii;
    packet.worldPosition =
        Vector3(static_cast<float>(x), static_cast<float>(box.yMax + above), static_cast<float>(z));
    packet.worldVelocity = Vector3(0.0f, static_cast<float>(box.yMin - box.yMax - 2.0 * above), 0.0f);
    g_moduleManager->getCollisionDetection()->collideAndStop(&packet, root);
    *ground = packet.worldPosition;
    return packet.foundCollision;
}

// A frame's fall of a creature standing at many points of the piece, handed
// the faces the way asked: each sweep meets the ground the creature stands on.
double frameSweepSeconds(SceneNode* root, csgObject* piece, const std::vector<Vector3>& standing,
                         csgObject::SweepFaces faces) {
    piece->setSweepFaces(faces);
    CollisionDetection* detection = g_moduleManager->getCollisionDetection();
    const double seconds = secondsOf([&] {
        for (const Vector3& at : standing) {
            CollisionPacket packet;
            packet.ellipsoidRadius = CREATURE_RADII;
            packet.worldPosition = at;
            packet.worldVelocity = FRAME_FALL;
            detection->collideAndStop(&packet, root);
        }
    });
    piece->setSweepFaces(csgObject::SweepFaces::NEAR_PATH);
    return seconds / static_cast<double>(standing.size());
}

// Points on the piece's ground, where a small ball dropped at random comes to
// rest: where the craters go off.
std::vector<Vector3> groundPoints(SceneNode* root, const csgBound& box) {
    const Vector3 ball(0.5f, 0.5f, 0.5f);
    std::vector<Vector3> points;
    for (int t = 0; t < 400 && points.size() < 100; ++t) {
        Vector3 ground;
        if (groundBelow(root, box, ball, uniform(box.xMin, box.xMax), uniform(box.zMin, box.zMax), &ground))
            points.push_back(ground);
    }
    return points;
}

// Where a creature dropped over each of those points stands, as the game
// drops its teams: resting on the ground, not sunk into it.
std::vector<Vector3> creatureStands(SceneNode* root, const csgBound& box,
                                    const std::vector<Vector3>& ground) {
    std::vector<Vector3> stands;
    for (const Vector3& at : ground) {
        Vector3 stand;
        if (groundBelow(root, box, CREATURE_RADII, at.x, at.z, &stand))
            stands.push_back(stand);
    }
    return stands;
}

// A piece of the game in a scene of its own, with the points a creature
// stands on before and after 100 craters of one crater solid, and the cuts'
// times. Seeded alike for every table, so the tables see the same craters.
// With copies, each crater is cut into that many copies of the piece in turn
// and its time is the median of theirs; the scene holds the first.
struct CrateredPiece {
    SceneNode root{"root"};
    csgObject* piece = nullptr; // owned by root
    size_t facesBefore = 0;
    std::vector<Vector3> sites;           // on the ground, where the craters go off
    std::vector<Vector3> standing, after; // where creatures stand, fresh and cratered
    std::vector<double> cuts;

    // The sweeps before the craters run through fresh.
    template <typename Fresh>
    bool make(const CsgPiecePlacement& placement, const char* craterSolid, int copies, Fresh fresh) {
        piece = new csgObject();
        root.addChild(piece);
        if (!GameLoader::placePiece(piece, placement))
            return false;
        std::vector<std::unique_ptr<csgObject>> twins;
        for (int c = 1; c < copies; ++c) {
            twins.push_back(std::make_unique<csgObject>());
            if (!GameLoader::placePiece(twins.back().get(), placement))
                return false;
            readyAsInTheGame(twins.back().get());
        }
        root.update();
        crtSrand(100);
        const csgBound box = *piece->getBound();
        sites = groundPoints(&root, box);
        standing = creatureStands(&root, box, sites);
        if (sites.empty() || standing.empty())
            return false;
        fresh();
        facesBefore = piece->getNumFaces();
        for (int k = 0; k < 100; ++k) {
            const Vector3& at = sites[static_cast<size_t>(crtRand()) % sites.size()];
            const double y = at.y + uniform(-1.0, 1.0);
            std::vector<double> copyTimes;
            for (int c = 0; c < copies; ++c) {
                csgObject crater;
                if (!crater.load(craterSolid))
                    return false;
                crater.translate(at.x, y, at.z);
                csgObject* copy = c == 0 ? piece : twins[c - 1].get();
                copyTimes.push_back(secondsOf([&] { copy->subtract(&crater); }));
            }
            cuts.push_back(median(copyTimes));
        }
        root.update();
        after = creatureStands(&root, box, groundPoints(&root, box));
        if (after.empty())
            after = standing;
        return !cuts.empty();
    }
};

// Every piece of the game, once with 100 craters of each crater solid: fresh
// runs before the craters, after once they are cut.
template <typename Fresh, typename After> void eachCrateredPiece(int copies, Fresh fresh, After after) {
    for (const CsgPiecePlacement& placement : onePerSolid())
        for (const char* craterSolid : CRATER_SOLIDS) {
            CrateredPiece p;
            if (p.make(placement, craterSolid, copies, [&] { fresh(p); }))
                after(p, placement.solid.c_str(), craterSolid + 6);
        }
}

void gamePieces() {
    std::printf("\n100 craters of one crater solid on each terrain piece (ms per cut, each the median of %d\n"
                "copies cut side by side), and a creature's gravity sweep on the piece (us per sweep)\n"
                "fresh and after the craters\n",
                COPIES);
    std::printf(
        "| piece | crater | faces | median | worst | sweep fresh | sweep after | after / fresh |"
        " every face / index after | vertices per face after |\n|---|---|---|---|---|---|---|---|---|---|\n");
    double worstCut = 0.0, worstSweepRatio = 0.0, fresh = 0.0;
    eachCrateredPiece(
        COPIES, [&](CrateredPiece& p) { fresh = frameSweepSeconds(&p.root, p.piece, p.standing, NEAR_PATH); },
        [&](CrateredPiece& p, const char* piece, const char* crater) {
            const double indexed = frameSweepSeconds(&p.root, p.piece, p.after, NEAR_PATH);
            const double every =
                frameSweepSeconds(&p.root, p.piece, p.after, csgObject::SweepFaces::EVERY_FACE);
            const double worst = *std::max_element(p.cuts.begin(), p.cuts.end());
            worstCut = std::max(worstCut, worst);
            worstSweepRatio = std::max(worstSweepRatio, indexed / fresh);
            std::printf("| %s | %s | %zu -> %zu | %.2f | %.2f | %.1f | %.1f | %.2f x | %.1f x | %.2f |\n",
                        piece, crater, p.facesBefore, p.piece->getNumFaces(), 1e3 * median(p.cuts),
                        1e3 * worst, 1e6 * fresh, 1e6 * indexed, indexed / fresh, every / indexed,
                        static_cast<double>(p.piece->getVertices().size()) /
                            static_cast<double>(p.piece->getNumFaces()));
        });
    std::printf("worst single cut %.2f ms; worst sweep after / fresh %.2f x\n", 1e3 * worstCut,
                worstSweepRatio);
}

// A frame's gravity sweeps, repeated for a steady figure: the best of a few
// rounds, in us per sweep, with the faces the index found and handed on. The
// box alone (as before the faces near the path were picked out) and the path
// are timed in turn, round by round.
struct SweepFigure {
    double boxUs = 1e30, pathUs = 1e30, nearby = 0.0, tested = 0.0;
};

SweepFigure sweepFigure(SceneNode* root, csgObject* piece, const std::vector<Vector3>& standing) {
    const csgObject::SweepCounts before = piece->getSweepCounts();
    frameSweepSeconds(root, piece, standing, NEAR_PATH);
    const csgObject::SweepCounts& now = piece->getSweepCounts();
    SweepFigure figure;
    const double sweeps = static_cast<double>(standing.size());
    figure.nearby = static_cast<double>(now.nearby - before.nearby) / sweeps;
    figure.tested = static_cast<double>(now.tested - before.tested) / sweeps;
    auto round = [&](csgObject::SweepFaces faces) {
        double total = 0.0;
        for (int pass = 0; pass < 30; ++pass)
            total += frameSweepSeconds(root, piece, standing, faces);
        return 1e6 * total / 30.0;
    };
    for (int r = 0; r < 7; ++r) {
        figure.boxUs = std::min(figure.boxUs, round(csgObject::SweepFaces::NEAR_BOX));
        figure.pathUs = std::min(figure.pathUs, round(NEAR_PATH));
    }
    return figure;
}

// The creature's gravity sweep alone, on the pieces of the pieces table: how
// many faces each sweep meets in the box and hands on, fresh and after the
// craters, and what a sweep costs with the box alone and near the path.
void sweepTable() {
    std::printf(
        "\nA creature's gravity sweep (us per sweep, best of 7 rounds of 30 frames) handed every face of\n"
        "its box or only those near its path, and the faces per sweep the box found and the path kept,\n"
        "fresh and after 100 craters\n");
    std::printf("| piece | crater | faces | fresh box | fresh path | found | kept | after box | after path |"
                " found | kept | after / fresh, box | after / fresh, path |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    double worstBox = 0.0, worstPath = 0.0;
    SweepFigure fresh;
    eachCrateredPiece(
        1, [&](CrateredPiece& p) { fresh = sweepFigure(&p.root, p.piece, p.standing); },
        [&](CrateredPiece& p, const char* piece, const char* crater) {
            const SweepFigure after = sweepFigure(&p.root, p.piece, p.after);
            worstBox = std::max(worstBox, after.boxUs / fresh.boxUs);
            worstPath = std::max(worstPath, after.pathUs / fresh.pathUs);
            std::printf("| %s | %s | %zu -> %zu | %.2f | %.2f | %.1f | %.1f | %.2f | %.2f | %.1f | %.1f |"
                        " %.2f x | %.2f x |\n",
                        piece, crater, p.facesBefore, p.piece->getNumFaces(), fresh.boxUs, fresh.pathUs,
                        fresh.nearby, fresh.tested, after.boxUs, after.pathUs, after.nearby, after.tested,
                        after.boxUs / fresh.boxUs, after.pathUs / fresh.pathUs);
        });
    std::printf("worst sweep after / fresh: box alone %.2f x, near the path %.2f x\n", worstBox, worstPath);
}
// The crater fuzz target's two cuts on a piece it found, whose long slivers
// pass through each other, against the same cuts on each of the game's pieces.
void fuzzedPiece() {
    std::printf("\nThe crater fuzz target's cuts: a rocket crater on the top, a shotgun crater at the centre"
                " (ms, median of 5)\n| piece | faces | rocket | shotgun |\n|---|---|---|---|\n");
    auto shotgunMs = [](const std::string& name, const std::string& path) {
        std::vector<double> times[2];
        size_t faces = 0;
        for (int r = 0; r < 5; ++r) {
            csgObject piece;
            if (!csgPlaceAsCraterFuzz(&piece, path))
                return 0.0;
            faces = piece.getNumFaces();
            const std::array<Vector3d, 2> blasts = csgCraterFuzzBlasts(piece);
            for (int k = 0; k < 2; ++k) {
                csgObject crater;
                crater.load(k == 0 ? "./csg/sphere" : "./csg/shotgunsphere");
                crater.translate(blasts[k].x, blasts[k].y, blasts[k].z);
                times[k].push_back(secondsOf([&] { piece.subtract(&crater); }));
            }
        }
        std::printf("| %s | %zu | %.2f | %.2f |\n", name.c_str(), faces, 1e3 * median(times[0]),
                    1e3 * median(times[1]));
        return 1e3 * median(times[1]);
    };
    std::vector<double> game;
    for (const CsgPiecePlacement& p : onePerSolid())
        game.push_back(shotgunMs(p.solid, "./csg/" + p.solid));
    const double fuzzed = shotgunMs("fuzzed, faces through each other", KV_FUZZED_PIECE);
    std::printf("fuzzed piece's shotgun cut / the game pieces' median: %.2f x\n", fuzzed / median(game));
}

// Every piece a blast meets takes a crater solid as its file gives it: read
// from the file, or copied from the solid read once. Both are timed in turns,
// with the cut into a fresh piece that follows them.
void craterSolidsTable() {
    std::printf(
        "\nA blast's crater solid, read from its file against copied from the one read before, beside\n"
        "its cut into a fresh piece (ms, median of %d)\n"
        "| crater | faces | read | copied | copied / read | cut, fresh piece |\n|---|---|---|---|---|---|\n",
        CRATER_MAKES);
    const CsgPiecePlacement placement = onePerSolid().front();
    for (const char* name : CRATER_SOLIDS) {
        std::vector<double> read, copied, cut;
        size_t faces = 0;
        for (int r = 0; r < CRATER_MAKES; ++r) {
            csgObject fromFile, copy;
            read.push_back(secondsOf([&] { fromFile.load(name); }));
            copied.push_back(secondsOf([&] { CraterSolids::load(&copy, name); }));
            faces = copy.getNumFaces();
            if (r % 20 != 0)
                continue;
            csgObject piece;
            if (!GameLoader::placePiece(&piece, placement))
                return;
            const Vector3 mid = (piece.localBox->min + piece.localBox->max) * 0.5f;
            copy.translate(mid.x, piece.localBox->max.y, mid.z);
            cut.push_back(secondsOf([&] { piece.subtract(&copy); }));
        }
        std::printf("| %s | %zu | %.3f | %.3f | %.2f x | %.2f |\n", name + 6, faces, 1e3 * median(read),
                    1e3 * median(copied), median(copied) / median(read), 1e3 * median(cut));
    }
}

// What a piece holds on the heap, its node included, with its size then.
struct HeapReading {
    size_t faces = 0, vertices = 0, bytes = 0;
    double perFace() const { return faces ? static_cast<double>(bytes) / static_cast<double>(faces) : 0.0; }
};

HeapReading readingOf(const csgObject& piece, size_t heldBefore) {
    return {piece.getNumFaces(), piece.getVertices().size(), liveHeapBytes() - heldBefore};
}

// The piece written out and loaded again, made ready as in the game: the
// same faces without the history of their cuts.
HeapReading reloaded(const csgObject& piece, const TempDir& dir) {
    const std::string path = writeCsg(dir.path(), "reloaded", csgTextOf(piece));
    const size_t before = liveHeapBytes();
    auto copy = std::make_unique<csgObject>();
    copy->load(path);
    readyAsInTheGame(copy.get());
    return readingOf(*copy, before);
}

// The rocket's craters where the pieces table cuts them. The blast points are
// drawn on a twin of the piece, so that nothing but the piece is made while
// its heap is read; the sequence and the craters are the pieces table's.
void memoryTable(const TempDir& dir) {
    // Everything this table reads is taken from here on; the tables before
    // it have given back what they took.
    startCountingHeap();
    std::printf(
        "\nA piece's heap (its node, vertices, faces, indexes and draw arrays; no crater held) after\n"
        "craters of %s, against the same faces written out and loaded fresh, made ready alike; and the\n"
        "heap blocks each cut took since the row before. Uncut, the loaded copy holds a little more: its\n"
        "load indexed its vertices, and the placing of the piece dropped that index\n",
        CRATER_SOLIDS[0] + 6);
    std::printf("| piece | craters | faces | vertices | KiB | bytes per face | fresh faces | fresh KiB |"
                " fresh bytes per face | cratered / fresh | blocks taken per cut |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|\n");
    double worstRatio = 0.0;
    for (const CsgPiecePlacement& placement : onePerSolid()) {
        crtSrand(100);
        std::vector<Vector3> sites;
        {
            SceneNode root("root");
            csgObject* twin = new csgObject();
            root.addChild(twin);
            if (!GameLoader::placePiece(twin, placement))
                continue;
            root.update();
            sites = groundPoints(&root, *twin->getBound());
        }
        if (sites.empty())
            continue;
        const size_t before = liveHeapBytes();
        auto piece = std::make_unique<csgObject>();
        GameLoader::placePiece(piece.get(), placement);
        readyAsInTheGame(piece.get());
        int cut = 0;
        double ratio = 0.0;
        for (int craters : {0, 25, 50, 100}) {
            const int cutBefore = cut;
            size_t blocks = 0;
            for (; cut < craters; ++cut) {
                const Vector3& at = sites[static_cast<size_t>(crtRand()) % sites.size()];
                csgObject crater;
                if (!crater.load(CRATER_SOLIDS[0]))
                    break;
                crater.translate(at.x, at.y + uniform(-1.0, 1.0), at.z);
                const size_t taken = heapBlocksTaken();
                piece->subtract(&crater);
                blocks += heapBlocksTaken() - taken;
            }
            const HeapReading own = readingOf(*piece, before);
            const HeapReading fresh = reloaded(*piece, dir);
            ratio = static_cast<double>(own.bytes) / static_cast<double>(fresh.bytes);
            const std::string perCut =
                cut > cutBefore ? std::to_string(blocks / size_t(cut - cutBefore)) : "-";
            std::printf("| %s | %d | %zu | %zu | %.1f | %.1f | %zu | %.1f | %.1f | %.3f x | %s |\n",
                        placement.solid.c_str(), cut, own.faces, own.vertices, own.bytes / 1024.0,
                        own.perFace(), fresh.faces, fresh.bytes / 1024.0, fresh.perFace(), ratio,
                        perCut.c_str());
        }
        worstRatio = std::max(worstRatio, ratio);
        piece.reset();
        // Whatever is still held was not the piece's: the readings would be off by it.
        if (liveHeapBytes() != before)
            std::printf("(%s: %zd bytes of the readings were not the piece's)\n", placement.solid.c_str(),
                        static_cast<std::ptrdiff_t>(liveHeapBytes() - before));
    }
    std::printf("after 100 craters: worst cratered / fresh %.3f x\n", worstRatio);
}

// One crater into slabs as in the game under a current GL context, whose
// buffers exist: filled whole at every cut, or only from the first record the
// cut changed on. The two ways take turns, each on a slab of its own.
void bufferTable(const TempDir& dir) {
    std::printf(
        "\nOne crater (UV sphere r 7, 352 faces) into a slab ready as in the game, its vertex buffers made\n"
        "(software GL), median of the repeats: the buffers filled whole at the cut, or from the first\n"
        "record it changed on\n");
    GLTestContext gl(64, 64);
    if (!gl.ok()) {
        std::printf("no GL context: skipped (run under a display; scripts/bench.sh gives it one)\n");
        return;
    }
    std::printf(
        "| slab faces | filled whole ms | from the first change ms | from the first change / whole |\n"
        "|---|---|---|---|\n");
    const std::string crater = writeCsg(dir.path(), "crater", craterText());
    const csgObject::BufferFill fills[2] = {csgObject::BufferFill::WHOLE,
                                            csgObject::BufferFill::CHANGED_RECORDS};
    for (int cells : {32, 64, 128, 256}) {
        const std::string slab =
            writeCsg(dir.path(), "slab" + std::to_string(cells), slabText(cells, cells * CELL_WIDTH));
        const int repeats = cells >= 256 ? 3 : 7;
        std::vector<double> seconds[2];
        size_t faces = 0;
        for (int r = 0; r < repeats; ++r)
            for (int k = 0; k < 2; ++k) {
                const int f = (r + k) % 2;
                csgObject terrain, sphere;
                terrain.load(slab);
                terrain.setBufferFill(fills[f]);
                readyAsInTheGame(&terrain);
                loadCraterAt(&sphere, crater, 3.3, -2.1);
                faces = terrain.getNumFaces();
                glFinish();
                seconds[f].push_back(secondsOf([&] {
                    terrain.subtract(&sphere);
                    glFinish();
                }));
            }
        const double whole = median(seconds[0]), changed = median(seconds[1]);
        std::printf("| %zu | %.2f | %.2f | %.3f x |\n", faces, 1e3 * whole, 1e3 * changed, changed / whole);
    }
}
} // namespace

// With names on the command line (slab, row, normals, pieces, fuzzed, craters, memory, sweep, buffers) only
// those tables are measured, for profiling one of them.
int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    CsgTestRegistry registry;
    TempDir dir;
    auto wanted = [argc, argv](const char* name) {
        return argc < 2 || std::any_of(argv + 1, argv + argc,
                                       [name](const char* a) { return std::strcmp(a, name) == 0; });
    };
    if (wanted("slab")) {
        slabTable(dir, true);
        slabTable(dir, false);
    }
    if (wanted("row"))
        accumulatedCraters(dir);
    if (wanted("normals"))
        normalsOfCrateredSlab(dir);
    if (wanted("pieces"))
        gamePieces();
    if (wanted("fuzzed"))
        fuzzedPiece();
    if (wanted("craters"))
        craterSolidsTable();
    if (wanted("memory"))
        memoryTable(dir);
    if (wanted("sweep"))
        sweepTable();
    if (wanted("buffers"))
        bufferTable(dir);
    return 0;
}
