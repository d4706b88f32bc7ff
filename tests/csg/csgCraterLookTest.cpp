// What a player sees of the ground around craters, in pixels: no crack lets
// the inside of a piece show, the ground away from a crater looks as it did
// before it, and the three draw modes agree. On the generated levels, under
// the game's GL state, with every crater solid of the weapons.
#include "csg/csgBound.h"
#include "csg/csgObject.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"
#include "platform/Win32Api.h"
#include "support/CsgFixtures.h"
#include "support/CsgRealSoak.h"
#include "support/EngineModules.h"
#include "support/GLTestContext.h"
#include "support/TempDir.h"
#include "support/TerrainPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {
const char* const CRATER_SOLIDS[3] = {"./csg/sphere", "./csg/sphereDynamite", "./csg/shotgunsphere"};
enum { ROCKET, DYNAMITE, SHOTGUN };

const int WIDTH = 400;
const int HEIGHT = 300;
// Away from a crater a pixel may move by this much per channel: the area
// weights of the normals at the corners of a broken face shift a little, and
// its pieces shade flat where the whole face blended its corners. A streak
// from the rim or a seam is far darker.
const int TOLERANCE = 12;
// A pixel on an edge that a cut point now splits may go to the face on its
// other side; such pixels stand alone, a streak or a seam never does.
const size_t MAX_LONE_PIXELS = 20;

double craterRadius(const char* solid) {
    csgObject crater;
    if (!crater.load(solid) || !crater.getBound())
        return 0.0;
    return 0.5 * (crater.getBound()->xMax - crater.getBound()->xMin);
}

Vector3d middleOf(const csgBound& b) {
    return Vector3d(0.5 * (b.xMin + b.xMax), b.yMax, 0.5 * (b.zMin + b.zMax));
}

// Straight above the piece, and from four sides at a slant.
std::vector<TerrainCamera> camerasAround(const csgObject& piece) {
    const csgBound& b = *piece.getBound();
    const Vector3d centre = middleOf(b);
    const double extent = std::max(b.xMax - b.xMin, b.zMax - b.zMin);
    std::vector<TerrainCamera> cameras = {{centre + Vector3d(0.01, 1.1 * extent, 0.0), centre}};
    for (int k = 0; k < 4; ++k) {
        const double angle = 0.4 + k * 0.5 * std::acos(-1.0);
        cameras.push_back(
            {centre + Vector3d(0.7 * extent * std::cos(angle), 0.45 * extent, 0.7 * extent * std::sin(angle)),
             centre});
    }
    return cameras;
}

// A pixel whose colour moved by more than TOLERANCE in some channel.
std::vector<char> changedPixels(const std::vector<uint8_t>& p, const std::vector<uint8_t>& q) {
    std::vector<char> changed(p.size() / 3);
    for (size_t i = 0; i < changed.size(); ++i)
        for (int c = 0; c < 3; ++c)
            changed[i] = changed[i] || std::abs(int(p[3 * i + c]) - int(q[3 * i + c])) > TOLERANCE;
    return changed;
}

class csgCraterLook : public ::testing::Test {
protected:
    void SetUp() override {
        gl = std::make_unique<GLTestContext>(WIDTH, HEIGHT);
        ASSERT_TRUE(gl->ok()) << "no GL context: run the tests under xvfb-run";
        registerEngineModules();
        picture = std::make_unique<TerrainPicture>(*gl);
    }
    void TearDown() override {
        pieces.clear();
        gl.reset();
    }

    // The pieces of a level, or only the one at the given place in the level
    // file, placed as the level loader places them.
    std::vector<csgObject*> loadLevel(const std::string& level, int only = -1) {
        pieces.clear();
        std::vector<csgObject*> placed;
        int index = 0;
        for (const CsgPiecePlacement& p : csgLevelPlacements()) {
            if (p.level != level || (only >= 0 && index++ != only))
                continue;
            pieces.push_back(std::make_unique<csgObject>());
            EXPECT_TRUE(GameLoader::placePiece(pieces.back().get(), p)) << p.solid;
            placed.push_back(pieces.back().get());
        }
        EXPECT_FALSE(placed.empty()) << "no level " << level << ": run the tests from build/data";
        return placed;
    }

    // An explosion at a point: every piece whose bound meets the crater's
    // takes the crater, each from a crater solid of its own.
    static void explode(int solid, const Vector3d& at, const std::vector<csgObject*>& into) {
        for (csgObject* piece : into) {
            csgObject crater;
            ASSERT_TRUE(crater.load(CRATER_SOLIDS[solid]));
            crater.translate(at.x, at.y, at.z);
            if (piece->getBound()->overlap(crater.getBound()))
                piece->subtract(&crater);
        }
    }

    // A piece after a seeded run of craters of one solid at points an
    // explosion could reach.
    csgObject* crateredPiece(const std::string& level, size_t index, int solid, unsigned seed, int craters,
                             std::vector<Vector3d>* blasts = nullptr) {
        csgObject* piece = loadLevel(level, int(index)).at(0);
        crtSrand(seed);
        for (int k = 0; k < craters; ++k) {
            Vector3d at;
            if (!csgBlastPoint(*piece, &at))
                break;
            // A projectile's position is a float.
            at = Vector3d(float(at.x), float(at.y), float(at.z));
            explode(solid, at, {piece});
            if (blasts)
                blasts->push_back(at);
        }
        return piece;
    }

    std::unique_ptr<GLTestContext> gl;
    std::unique_ptr<TerrainPicture> picture;
    std::vector<std::unique_ptr<csgObject>> pieces;
};

struct CrackCase {
    const char* level;
    size_t piece;
};
const CrackCase CRACK_CASES[] = {{"mainland", 0}, {"archipelago", 1}, {"twinpeaks", 2}};
const int CRATERS_PER_RUN = 6;
} // namespace

TEST_F(csgCraterLook, NoCrackLetsTheInsideShowAfterCratersOfEverySolid) {
    for (const CrackCase& c : CRACK_CASES)
        for (int solid : {ROCKET, DYNAMITE, SHOTGUN}) {
            std::vector<Vector3d> blasts;
            csgObject* piece = crateredPiece(c.level, c.piece, solid, 1600 + solid, CRATERS_PER_RUN, &blasts);
            // The whole piece, and each crater close up, where a crack would be widest on the screen.
            std::vector<TerrainCamera> cameras = camerasAround(*piece);
            const double radius = craterRadius(CRATER_SOLIDS[solid]);
            for (const Vector3d& at : blasts)
                cameras.push_back({at + Vector3d(-2.0 * radius, 3.0 * radius, 1.5 * radius), at});
            for (size_t k = 0; k < cameras.size(); ++k)
                EXPECT_EQ(picture->crackPixels(picture->takeCracks({piece}, cameras[k])), 0u)
                    << c.level << " piece " << c.piece << ", " << CRATER_SOLIDS[solid] << ", camera " << k;
        }
}

// The piece written out and loaded again as a solid of its own, less the
// face gone (when there is one): its surface has a hole there.
std::unique_ptr<csgObject> copyWithout(const csgObject& piece, const csgPolygon* gone,
                                       const std::string& dir) {
    auto copy = std::make_unique<csgObject>();
    EXPECT_TRUE(copy->load(writeCsg(dir, gone ? "pierced" : "whole", csgTextOf(piece, gone))));
    copy->buildArrays();
    return copy;
}

TEST_F(csgCraterLook, TheCrackDetectorSeesAPieceWithOneFaceRemoved) {
    csgObject* piece = loadLevel("mainland", 0).at(0);
    const Vector3d centre = middleOf(*piece->getBound());
    Vector3d ground;
    ASSERT_TRUE(csgDropOnto(*piece, centre.x, centre.z, &ground));
    const csgPolygon* nearest = nullptr;
    double best = 1e300;
    for (unsigned g = 0; g < piece->getNumGroups(); ++g)
        for (const csgPolygon* f : *piece->getGroup(int(g))) {
            const Vector3d middle = (f->getA()->position + f->getB()->position + f->getC()->position) / 3.0;
            if ((middle - ground).length() < best) {
                best = (middle - ground).length();
                nearest = f;
            }
        }
    ASSERT_TRUE(nearest);
    const TerrainCamera camera = camerasAround(*piece)[0];
    TempDir dir;
    std::unique_ptr<csgObject> whole = copyWithout(*piece, nullptr, dir.path());
    ASSERT_EQ(whole->getNumFaces(), piece->getNumFaces());
    ASSERT_EQ(picture->crackPixels(picture->takeCracks({whole.get()}, camera)), 0u);
    std::unique_ptr<csgObject> pierced = copyWithout(*piece, nearest, dir.path());
    EXPECT_GT(picture->crackPixels(picture->takeCracks({pierced.get()}, camera)), 100u);
}

TEST_F(csgCraterLook, TheThreeDrawModesAgreeAfterCraters) {
    for (int solid : {ROCKET, DYNAMITE, SHOTGUN}) {
        csgObject* piece = crateredPiece("archipelago", 0, solid, 1700 + solid, CRATERS_PER_RUN);
        ASSERT_TRUE(piece->hasBufferSupport());
        const TerrainCamera camera = camerasAround(*piece)[1];
        const std::vector<uint8_t> immediate = picture->take({piece}, camera, 0);
        EXPECT_TRUE(immediate == picture->take({piece}, camera, 1)) << CRATER_SOLIDS[solid];
        EXPECT_TRUE(immediate == picture->take({piece}, camera, 2)) << CRATER_SOLIDS[solid];
    }
}

namespace {
struct Blast {
    int solid;
    double x, z;             // dropped onto the level's ground there,
    double toX = 0, toZ = 0; // or, with a direction, at the last ground before the sea along it
};
struct LookCase {
    const char* what;
    const char* level;
    std::vector<Blast> blasts; // cut one after the other, compared before the first and after the last
};
const LookCase LOOK_CASES[] = {
    {"on the edge between two pieces", "mainland", {{ROCKET, 0.0, 10.0}}},
    {"on a turned island", "mainland", {{DYNAMITE, 215.0, 45.0}}},
    {"by the shore", "mainland", {{SHOTGUN, 99.73, 82.02}}},
    {"by the shore of a turned island", "mainland", {{SHOTGUN, 215.0, 45.0, 1.0, 0.0}}},
    {"on grass", "archipelago", {{SHOTGUN, 10.0, -10.0}}},
    {"two overlapping", "archipelago", {{ROCKET, -20.0, 20.0}, {DYNAMITE, -10.0, 28.0}}},
    {"on the shore", "archipelago", {{ROCKET, 0.0, 0.0, 0.0, -1.0}}},
    {"in the sand", "archipelago", {{SHOTGUN, 52.81, -27.2}}},
    {"in the sand of a turned island", "archipelago", {{SHOTGUN, -76.06, 56.71}}},
    {"on the top of the stack", "twinpeaks", {{ROCKET, 0.0, 140.0}}},
    {"on a piece's edge above the sea", "twinpeaks", {{SHOTGUN, 60.0, 0.0, -1.0, 0.0}}},
    {"on a hillside", "twinpeaks", {{DYNAMITE, -80.0, -20.0}}},
};

bool groundAt(const std::vector<csgObject*>& level, double x, double z, Vector3d* ground) {
    bool found = false;
    for (const csgObject* piece : level) {
        Vector3d hit;
        if (csgDropOnto(*piece, x, z, &hit) && (!found || hit.y > ground->y)) {
            *ground = hit;
            found = true;
        }
    }
    return found;
}

bool blastPoint(const std::vector<csgObject*>& level, const Blast& b, Vector3d* at) {
    if (!groundAt(level, b.x, b.z, at))
        return false;
    for (Vector3d next; groundAt(level, at->x + b.toX, at->z + b.toZ, &next) && (b.toX || b.toZ);)
        *at = next;
    return true;
}
} // namespace

TEST_F(csgCraterLook, GroundAwayFromACraterLooksAsBefore) {
    for (const LookCase& c : LOOK_CASES) {
        SCOPED_TRACE(std::string(c.level) + ", " + c.what);
        const std::vector<csgObject*> level = loadLevel(c.level);
        std::vector<Vector3d> centres;
        std::vector<double> radii;
        for (const Blast& b : c.blasts) {
            Vector3d at;
            ASSERT_TRUE(blastPoint(level, b, &at));
            centres.push_back(Vector3d(float(at.x), float(at.y), float(at.z)));
            radii.push_back(craterRadius(CRATER_SOLIDS[b.solid]));
        }
        const double radius = *std::max_element(radii.begin(), radii.end());
        const Vector3d target = centres.back();
        const TerrainCamera camera = {target + Vector3d(3.0 * radius, 6.0 * radius, 2.5 * radius), target};
        const std::vector<uint8_t> before = picture->take(level, camera);
        for (size_t k = 0; k < c.blasts.size(); ++k)
            explode(c.blasts[k].solid, centres[k], level);
        const std::vector<uint8_t> after = picture->take(level, camera);

        const std::vector<char> changed = changedPixels(before, after);
        std::vector<char> near(changed.size());
        size_t craterPixels = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const size_t i = size_t(y) * WIDTH + x;
                for (size_t k = 0; k < centres.size(); ++k)
                    near[i] = near[i] || picture->seesSphere(camera, x, y, centres[k], 1.5 * radii[k]);
                craterPixels += near[i] && changed[i];
            }
        EXPECT_GT(craterPixels, 100u) << "the crater does not show";
        size_t lone = 0, joined = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x) {
                const size_t i = size_t(y) * WIDTH + x;
                if (near[i] || !changed[i])
                    continue;
                bool neighbour = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if ((dx || dy) && nx >= 0 && ny >= 0 && nx < WIDTH && ny < HEIGHT) {
                            const size_t j = size_t(ny) * WIDTH + nx;
                            neighbour = neighbour || (changed[j] && !near[j]);
                        }
                    }
                (neighbour ? joined : lone) += 1;
            }
        EXPECT_EQ(joined, 0u) << "pixels in a run changed away from the crater";
        EXPECT_LE(lone, MAX_LONE_PIXELS);
        if (joined > 0 && std::getenv("KV_LOOK_DUMP")) {
            const std::string stem = std::string(std::getenv("KV_LOOK_DUMP")) + "/" + c.level + "_" +
                                     std::to_string(&c - LOOK_CASES);
            picture->save(before, stem + "_before.ppm");
            picture->save(after, stem + "_after.ppm");
        }
    }
}
