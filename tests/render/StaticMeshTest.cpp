/*
 * Checks how StaticMesh turns a mesh text into per-group arrays, and how much of a broken text
 * survives. Each test writes a text to a file, constructs the mesh by name and reads its public
 * members. The text holds a group count, then for each group a vertex count, vertices as x y z u
 * v, a triangle count, index triples and a texture name.
 */
#include "render/StaticMesh.h"
#include "support/Ms3dFixture.h"

#include <memory>

namespace {

class StaticMeshLoad : public Ms3dFixture {
protected:
    // The file has to exist before the constructor runs, because the constructor does the loading.
    // The mesh gets the bare name, without the extension.
    std::unique_ptr<StaticMesh> meshFrom(const std::string& text) {
        writeMeshFile("plate.msh", text);
        return std::make_unique<StaticMesh>("plate");
    }
};

const char* const ONE_TRIANGLE = "1\n3\n0 0 0 0.1 0.2\n1 0 0 0.3 0.4\n0 1 0 0.5 0.6\n1\n0 1 2\nstone\n";

} // namespace

TEST_F(StaticMeshLoad, OneGroupGivesEachCornerItsVertex) {
    // The name must be listed before the mesh is constructed, or its texture would be null like
    // "moss" in the next test.
    loadableTextures().insert("stone");
    auto mesh = meshFrom(ONE_TRIANGLE);
    EXPECT_EQ(mesh->meshName, "plate");
    EXPECT_EQ(mesh->getName(), "plate");
    ASSERT_EQ(mesh->numGroups, 1);
    ASSERT_EQ(mesh->groupTriangleCounts, std::vector<int>{1});
    EXPECT_EQ(mesh->groupPositions[0][1], Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->groupTexCoords[0][2].x, 0.5f);
    EXPECT_EQ(mesh->groupTexCoords[0][2].y, 0.6f);
    ASSERT_NE(mesh->groupTextures[0], nullptr);
    EXPECT_EQ(mesh->groupTextures[0]->getName(), "stone");
    EXPECT_EQ(mesh->localBox->min, Vector3(-1000.0f, -1000.0f, -1000.0f));
    EXPECT_EQ(mesh->localBox->max, Vector3(1000.0f, 1000.0f, 1000.0f));
}

TEST_F(StaticMeshLoad, SharedCornersAndAMissingTextureAreKept) {
    auto mesh = meshFrom("2 3 0 0 0 0 0 1 0 0 1 0 0 1 0 0 1 1 0 0 1 wood "
                         "3 0 0 0 0 0 2 0 0 1 0 0 2 0 0 1 2 0 1 2 1 2 0 moss");
    ASSERT_EQ(mesh->numGroups, 2);
    EXPECT_EQ(mesh->groupPositions[0][0], mesh->groupPositions[0][1]); // "0 0 1": degenerate but kept
    EXPECT_EQ(mesh->groupTriangleCounts, (std::vector<int>{1, 2}));
    // Positions are stored per corner, three to a triangle, so entry 3 is the first corner of the
    // second triangle "1 2 0", which is vertex 1.
    EXPECT_EQ(mesh->groupPositions[1][3], Vector3(2.0f, 0.0f, 0.0f));
    EXPECT_EQ(mesh->groupTextures[1], nullptr);
    EXPECT_EQ(requestedTextures(), (std::vector<std::string>{"wood", "moss"}));
}

struct BrokenMeshCase {
    const char* label;
    std::string text;
    int groupsKept;
};

TEST_F(StaticMeshLoad, OnlyCompleteGroupsWithSoundIndicesAreKept) {
    // Cutting the last 10 characters, "1 2 stone ", leaves the triangle with one of its three
    // indices. Three vertices allow indices 0 to 2, so an index of 3 is already out of range.
    const std::string first = "3 0 0 0 0 0 1 0 0 1 0 0 1 0 0 1 1 0 1 2 stone ";
    const BrokenMeshCase cases[] = {
        {"no file", "", 0},
        {"no group count", "x", 0},
        {"cut in the vertices", "1 3 0 0 0 0 0 1 0", 0},
        {"cut in the triangles", "1 " + first.substr(0, first.size() - 10), 0},
        {"no texture name", "1 3 0 0 0 0 0 1 0 0 1 0 0 1 0 0 1 1 0 1 2", 0},
        {"second group cut short", "2 " + first + "3 0 0 0", 1},
        {"more groups counted than written", "4 " + first + first, 2},
        {"index past the vertices", "2 " + first + "3 0 0 0 0 0 1 0 0 1 0 0 1 0 0 1 1 0 1 3 stone", 1},
        {"negative index", "1 3 0 0 0 0 0 1 0 0 1 0 0 1 0 0 1 1 0 -1 2 stone", 0},
        {"negative vertex count", "1 -3 1 0 1 2 stone", 0},
        {"huge counts", "1 2000000000 0 0 0 0 0", 0},
    };
    for (const BrokenMeshCase& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty text stands for a file that was never written.
        std::unique_ptr<StaticMesh> mesh =
            c.text.empty() ? std::make_unique<StaticMesh>("absent") : meshFrom(c.text);
        EXPECT_EQ(mesh->numGroups, c.groupsKept);
        EXPECT_EQ(mesh->groupTriangleCounts.size(), size_t(c.groupsKept));
        EXPECT_EQ(mesh->groupPositions.size(), size_t(c.groupsKept));
        EXPECT_EQ(mesh->groupTexCoords.size(), size_t(c.groupsKept));
        EXPECT_EQ(mesh->groupTextures.size(), size_t(c.groupsKept));
        EXPECT_EQ(mesh->localBox->max, Vector3(1000.0f, 1000.0f, 1000.0f));
    }
}
