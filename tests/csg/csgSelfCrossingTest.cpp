// A terrain whose surface passes through itself where a crater meets it: its
// faces there cross one another, so the crater's faces would be broken along
// every crossing line into slivers without end. Such a piece keeps its shape
// instead, and the cut costs no more than an ordinary one.
#include "csg/csgObject.h"
#include "support/CsgFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {
struct CutResult {
    size_t pieceFaces;
    size_t craterFaces;
    double volumeBefore;
    double volumeAfter;
};

CutResult cutAt(csgObject* piece, const std::string& craterSolid, const Vector3d& at) {
    csgObject crater;
    EXPECT_TRUE(crater.load(craterSolid)) << craterSolid;
    crater.translate(at.x, at.y, at.z);
    const double volumeBefore = signedVolume(meshOf(*piece));
    piece->subtract(&crater);
    return {piece->getNumFaces(), crater.getNumFaces(), volumeBefore, signedVolume(meshOf(*piece))};
}

// One solid of two groups, each a closed box: the .csg texts of both with
// their group counts dropped behind a count of two.
std::string twoBoxes(const std::string& first, const std::string& second) {
    auto groupsOf = [](const std::string& text) { return text.substr(text.find('\n') + 1); };
    return "2\n" + groupsOf(first) + groupsOf(second);
}
} // namespace

// The crater fuzz target's placement and cuts. The shotgun crater at the
// piece's middle meets a pile of long slivers that pass through each other;
// it once broke its own 168 faces into 5,792 and left the piece with 5,000
// faces for 734, in seconds.
TEST(csgSelfCrossing, TheFuzzedPieceTakesItsShotgunCraterWithoutMultiplyingFaces) {
    CsgTestRegistry registry;
    csgObject piece;
    ASSERT_TRUE(csgPlaceAsCraterFuzz(&piece, std::string(KV_CSG_FIXTURES) + "/slow-crater-piece"));
    const std::array<Vector3d, 2> blasts = csgCraterFuzzBlasts(piece);
    cutAt(&piece, "./csg/sphere", blasts[0]);

    const size_t facesBefore = piece.getNumFaces();
    const CutResult shot = cutAt(&piece, "./csg/shotgunsphere", blasts[1]);
    EXPECT_LE(shot.pieceFaces, 2 * facesBefore);
    EXPECT_LE(shot.craterFaces, 2 * 168u);
    EXPECT_NEAR(shot.volumeAfter, shot.volumeBefore, 1e-6 * std::fabs(shot.volumeBefore));
    EXPECT_TRUE(cornersInVertexList(piece));
}

// Two closed boxes laid through each other like a cross: a crater where
// their walls cross leaves the piece as it was (and closed), one at the end
// of an arm, where the surface is sound, is cut as ever.
TEST(csgSelfCrossing, OnlyTheCraterWhereTheSurfacePassesThroughItselfIsRefused) {
    CsgTestRegistry registry;
    TempDir dir;
    const std::string crater = writeCsg(dir.path(), "crater", csgSphereText(Vector3d(0, 0, 0), 0.7, 4));
    struct Case {
        const char* name;
        Vector3d at;
        bool cut;
    };
    const Case cases[] = {
        {"where the walls cross", Vector3d(1.1, 0.9, 0.6), false},
        {"at the end of an arm", Vector3d(3.3, 0.9, 0.2), true},
    };
    const std::string cross = writeCsg(dir.path(), "cross",
                                       twoBoxes(csgBoxText(Vector3d(-4, -1, -1), Vector3d(4, 1, 1)),
                                                csgBoxText(Vector3d(-1, -1.5, -4), Vector3d(1, 1.5, 4))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        csgObject piece;
        ASSERT_TRUE(piece.load(cross));
        const CutResult result = cutAt(&piece, crater, c.at);
        if (c.cut)
            EXPECT_LT(result.volumeAfter, result.volumeBefore - 0.1);
        else
            EXPECT_NEAR(result.volumeAfter, result.volumeBefore, 1e-9);
        const CsgClosedness closed = checkClosed(meshOf(piece));
        EXPECT_TRUE(closed.closed) << closed.badEdges << " bad edges, e.g. " << closed.firstBad;
    }
}
