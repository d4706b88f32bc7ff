// Craters cut into the game's own terrain pieces, as the levels place them,
// at points explosions really reach: the surface must stay closed after every
// one, and a run must be repeatable.
#include "support/CsgRealSoak.h"
#include "csg/csgObject.h"
#include "support/CsgFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>

namespace {
// Enough craters per placement for craters in craters and cuts through cut
// walls, few enough for the sanitizer build.
const int CRATERS_PER_PLACEMENT = 12;

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::atoi(text) : fallback;
}

// A long run may blow a small piece away before its last crater; then only
// closedness is asked for (requireEveryCrater false).
void expectAllClosed(const CsgPiecePlacement& p, const CsgRealSoakResult& result, unsigned seed, int craters,
                     bool requireEveryCrater = true) {
    std::string lines;
    for (const std::string& line : result.messages)
        lines += "  " + line + "\n";
    EXPECT_EQ(result.failures, 0) << p.level << "/" << p.solid << " seed " << seed << ":\n" << lines;
    if (result.failures == 0 && requireEveryCrater) {
        EXPECT_EQ(result.cut, craters) << p.level << "/" << p.solid << ": no blast point found";
    }
}
} // namespace

TEST(csgRealSoak, EveryPlacedPieceStaysClosedUnderCraters) {
    CsgTestRegistry registry;
    const std::vector<CsgPiecePlacement> placements = csgLevelPlacements();
    ASSERT_GE(placements.size(), 5u) << "the levels of the data folder place no pieces";
    std::set<std::string> solids;
    for (size_t i = 0; i < placements.size(); ++i) {
        const unsigned seed = 1000 + static_cast<unsigned>(i);
        expectAllClosed(placements[i], csgRealSoak(placements[i], seed, CRATERS_PER_PLACEMENT), seed,
                        CRATERS_PER_PLACEMENT);
        solids.insert(placements[i].solid);
    }
    EXPECT_GE(solids.size(), 5u) << "every terrain solid of the game takes part";
}

// Runs that once ended in a crack, each to its last crater, one test each so
// they run side by side. What each cut left:
// - a shotgun blast's cut passed within a few tolerances of a crater corner
//   (a slit);
// - a crater edge grazed a terrain edge (a flap);
// - a dynamite blast's cut left a terrain edge unbroken (one ray's answer
//   spread over the piece);
// - a cut point became a vertex just off the face, on the line of one of its
//   edges (a piece without area);
// - twice, a cut ended inside a crater face just off its edge (a sliver whose
//   long edge joined corners on both sides of the cut);
// - five times, a small patch over the surface (a stray patch): twice a fan
//   of slivers along the cut over faces already covering it, once a fan whose
//   outer edges led nowhere, twice a patch whose going leaves open an edge
//   that a cut point lies on;
// - twice, a stitch laid a piece on a face turned over, once after such a
//   patch;
// - a slit whose loop ran round two slivers, past both ends of an edge the
//   surface had, one whose loop ran round a face hanging over it, a long
//   strip a little wider than a slit may be, and three open edges round a
//   lost face far larger than a slit, and once three with a cluster of cut
//   points at a corner;
// - slivers: a long one hanging off the cut, a cluster from both sides lying
//   over each other round a few cut points, and twice two on an edge that two
//   faces of the wall already share, these as thin as the slivers;
// - a cluster of cut points a little over five tolerances apart, whose edge
//   four tiny faces shared, two each way;
// - a crater face that more than 64 of the piece's small faces crossed, and
//   twice one whose pieces a few tiny faces broke round and round: the
//   chains of breaks stopped before the faces that cross them broke them, and
//   a crater edge left whole through the terrain spread one side over the
//   crater;
// - a pile of slivers with no width from both sides along a line where many
//   crossings met;
// - a sliver 0.025 wide along a crack, over what the last mend took out;
// - slivers with no width that the stitch piled up again on such a line once
//   the first pile had gone;
// - a fin 0.037 wide, a sliver from each side along one long edge;
// - twice, a fin of no volume hanging off the surface, a fan round a cut
//   point and a face turned over on it, larger than a stray patch;
// - a crater edge left whole through the terrain by a shotgun blast's cut,
//   which spread the answer of the crater's outside over its inside, so the
//   walls of the hole were never laid;
// - a slit that the stitch after the slivers with no width left between two
//   of them along their line;
// - a cut point a little over a tolerance from a crater face's corner: each
//   break of the face there gave the face again and a sliver beside it, and
//   the slivers were broken again, for minutes, until the split's budget ran
//   out;
// - two sheets in the plane of an earlier crater's wall, hanging past the
//   edge where the surface turned away from it, left by a dynamite crater
//   whose face lay nearly in that plane;
// - a face of a piece's bottom left standing in the hole where a crater
//   reached through the bottom along the rim an earlier crater left there,
//   the new wall's rim running along two of its edges;
// - a face lost from a crater's wall, a long strip 0.04 wide at most, with a
//   cut point on one of its edges: four open edges round a hole.
// A level may place a solid twice: nth counts its placements.
struct NearMiss {
    const char* level;
    const char* solid;
    unsigned seed;
    int craters;
    int nth = 0;
};
void PrintTo(const NearMiss& run, std::ostream* out) {
    *out << run.level << "/" << run.solid << " #" << run.nth << ", seed " << run.seed << ", " << run.craters
         << " craters";
}

// The run's piece as its level places it; false when the level has no such
// placement.
bool placementOf(const NearMiss& run, CsgPiecePlacement* placement) {
    int seen = 0;
    for (const CsgPiecePlacement& p : csgLevelPlacements())
        if (p.level == run.level && p.solid == run.solid && seen++ == run.nth) {
            *placement = p;
            return true;
        }
    return false;
}

class csgRealSoakNearMiss : public ::testing::TestWithParam<NearMiss> {};

TEST_P(csgRealSoakNearMiss, StaysClosed) {
    CsgTestRegistry registry;
    const NearMiss& run = GetParam();
    CsgPiecePlacement p;
    ASSERT_TRUE(placementOf(run, &p)) << run.level << "/" << run.solid << " is not placed by the levels";
    expectAllClosed(p, csgRealSoak(p, run.seed, run.craters), run.seed, run.craters);
}

// These runs are the ones whose cracks the mends close, coarse mends
// included: mending round each cut must leave the very faces that mending the
// whole solid leaves, in the same groups and order, crater after crater.
TEST_P(csgRealSoakNearMiss, MendingRoundTheCutLeavesTheWholeSolidsFaces) {
    CsgTestRegistry registry;
    const NearMiss& run = GetParam();
    CsgPiecePlacement p;
    ASSERT_TRUE(placementOf(run, &p)) << run.level << "/" << run.solid << " is not placed by the levels";
    const CsgRealSoakResult nearCut =
        csgRealSoak(p, run.seed, run.craters, 1, csgObject::StitchReach::NEAR_CUT);
    const CsgRealSoakResult whole =
        csgRealSoak(p, run.seed, run.craters, 1, csgObject::StitchReach::WHOLE_SOLID);
    EXPECT_EQ(nearCut.failures, 0);
    EXPECT_EQ(nearCut.cut, whole.cut);
    EXPECT_TRUE(nearCut.mesh == whole.mesh) << "the two reaches part ways";
}

const NearMiss NEAR_MISSES[] = {
    {"twinpeaks", "rock_stack", 1, 16},       {"mainland", "isle_a", 2, 31},
    {"twinpeaks", "mainland_west", 4, 27},    {"mainland", "isle_a", 11, 41},
    {"twinpeaks", "rock_stack", 9, 75},       {"archipelago", "rock_stack", 15, 49},
    {"archipelago", "isle_b", 200, 20},       {"archipelago", "isle_a", 204, 115, 1},
    {"archipelago", "isle_b", 302, 119, 1},   {"mainland", "isle_a", 405, 126},
    {"mainland", "mainland_west", 403, 107},  {"archipelago", "isle_a", 605, 115, 1},
    {"mainland", "isle_a", 705, 24},          {"archipelago", "isle_a", 704, 117},
    {"archipelago", "isle_a", 805, 93, 1},    {"archipelago", "rock_stack", 1303, 49},
    {"mainland", "isle_a", 1500, 102},        {"mainland", "isle_a", 1603, 112},
    {"archipelago", "isle_a", 1601, 79, 1},   {"archipelago", "isle_a", 1903, 44, 1},
    {"twinpeaks", "rock_stack", 3202, 47},    {"archipelago", "isle_b", 3611, 129},
    {"mainland", "mainland_east", 221, 149},  {"twinpeaks", "rock_stack", 250, 61},
    {"archipelago", "isle_b", 245, 76},       {"mainland", "mainland_west", 3715, 45},
    {"mainland", "mainland_east", 3987, 73},  {"archipelago", "isle_a", 4011, 113, 1},
    {"mainland", "mainland_east", 5404, 186}, {"mainland", "mainland_west", 4503, 93},
    {"archipelago", "rock_stack", 4552, 53},  {"archipelago", "isle_a", 4563, 148, 1},
    {"archipelago", "isle_b", 4627, 17, 1},   {"mainland", "mainland_west", 4701, 138},
    {"archipelago", "isle_a", 4792, 69},      {"archipelago", "isle_b", 4987, 104, 1},
    {"archipelago", "rock_stack", 5166, 81},  {"twinpeaks", "rock_stack", 5347, 33},
    {"mainland", "mainland_west", 5630, 52},  {"twinpeaks", "mainland_east", 5573, 183},
    {"mainland", "isle_a", 6168, 120},        {"mainland", "isle_a", 7063, 128},
    {"twinpeaks", "rock_stack", 8657, 61},    {"mainland", "mainland_west", 8315, 119},
};

INSTANTIATE_TEST_SUITE_P(Runs, csgRealSoakNearMiss, ::testing::ValuesIn(NEAR_MISSES),
                         [](const ::testing::TestParamInfo<NearMiss>& info) {
                             return std::string(info.param.level) + "_" + info.param.solid +
                                    (info.param.nth ? "_" + std::to_string(info.param.nth) : "") + "_seed" +
                                    std::to_string(info.param.seed);
                         });

TEST(csgRealSoak, OneSeedGivesOneMesh) {
    CsgTestRegistry registry;
    const std::vector<CsgPiecePlacement> placements = csgLevelPlacements();
    ASSERT_FALSE(placements.empty());
    const CsgRealSoakResult first = csgRealSoak(placements[1], 77, 6);
    const CsgRealSoakResult second = csgRealSoak(placements[1], 77, 6);
    EXPECT_EQ(first.cut, 6);
    EXPECT_TRUE(first.mesh == second.mesh) << "two runs with one seed differ";
}

// A long run for hunting cracks, off by default: CSG_SOAK_CRATERS craters per
// placement (100) for CSG_SOAK_SEEDS seeds (3) from CSG_SOAK_FIRST_SEED (1),
// on every placement or on CSG_SOAK_PLACEMENT alone. With
// CSG_SOAK_BOTH_REACHES=1 each run is cut again mending the whole solid, and
// the two solids must be the same. scripts/crater-soak.sh runs it in batches.
TEST(csgRealSoak, DISABLED_Stress) {
    CsgTestRegistry registry;
    const int craters = fromEnvironment("CSG_SOAK_CRATERS", 100);
    const int seeds = fromEnvironment("CSG_SOAK_SEEDS", 3);
    const unsigned firstSeed = static_cast<unsigned>(fromEnvironment("CSG_SOAK_FIRST_SEED", 1));
    const int only = fromEnvironment("CSG_SOAK_PLACEMENT", -1);
    const bool bothReaches = fromEnvironment("CSG_SOAK_BOTH_REACHES", 0) != 0;
    const std::vector<CsgPiecePlacement> placements = csgLevelPlacements();
    for (int s = 0; s < seeds; ++s)
        for (size_t i = 0; i < placements.size(); ++i) {
            if (only >= 0 && static_cast<size_t>(only) != i)
                continue;
            const unsigned seed = firstSeed + static_cast<unsigned>(s);
            const CsgRealSoakResult result = csgRealSoak(placements[i], seed, craters, 1);
            std::printf("placement %zu %s/%s seed %u: %d cut, %d failed\n", i, placements[i].level.c_str(),
                        placements[i].solid.c_str(), seed, result.cut, result.failures);
            std::fflush(stdout);
            expectAllClosed(placements[i], result, seed, craters, false);
            if (bothReaches) {
                const CsgRealSoakResult whole =
                    csgRealSoak(placements[i], seed, craters, 1, csgObject::StitchReach::WHOLE_SOLID);
                EXPECT_TRUE(whole.mesh == result.mesh) << placements[i].level << "/" << placements[i].solid
                                                       << " seed " << seed << ": the two reaches part ways";
            }
        }
}
