// The grid must give exactly what a walk over the vertex list from the front
// gives: the first vertex within the equals() tolerance, or none.
#include "csg/csgVertexGrid.h"
#include "csg/csgVertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

class VertexList {
public:
    csgVertex* add(const Vector3d& p) {
        owned.push_back(std::make_unique<csgVertex>(p));
        list.push_back(owned.back().get());
        return list.back();
    }
    csgVertex* walk(const Vector3d& p) const {
        for (csgVertex* v : list)
            if (v->position.equals(p))
                return v;
        return nullptr;
    }
    std::vector<csgVertex*> list;

private:
    std::vector<std::unique_ptr<csgVertex>> owned;
};

const double NEAR = 0.6 * Vector3d::SAME_POINT;

} // namespace

TEST(csgVertexGrid, AnswersLikeAWalkOverTheListOnClustersAcrossCellBorders) {
    // Clusters sit on cell borders (multiples of a quarter), on their corners
    // and in between, each point with neighbours just inside and just outside
    // the tolerance, so many lookups match several vertices in several cells.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> border(-40, 40);
    std::uniform_real_distribution<double> jitter(-2.0 * Vector3d::SAME_POINT, 2.0 * Vector3d::SAME_POINT);
    VertexList vertices;
    csgVertexGrid grid;
    std::vector<Vector3d> probes;
    for (int cluster = 0; cluster < 300; ++cluster) {
        const Vector3d centre(border(random) * 0.25, border(random) * 0.125, border(random) * 0.25);
        for (int k = 0; k < 6; ++k) {
            const Vector3d p = centre + Vector3d(jitter(random), jitter(random), jitter(random));
            vertices.add(p);
            probes.push_back(centre + Vector3d(jitter(random), jitter(random), jitter(random)));
        }
        // Lookups between additions: the grid takes in new vertices lazily.
        for (const Vector3d& probe : probes)
            ASSERT_EQ(grid.find(vertices.list, probe), vertices.walk(probe));
        probes.clear();
    }
}

TEST(csgVertexGrid, TheFirstOfSeveralEqualVerticesIsTheOneFound) {
    VertexList vertices;
    vertices.add(Vector3d(5, 5, 5));
    csgVertex* first = vertices.add(Vector3d(0.25 - NEAR, 1, 1));
    vertices.add(Vector3d(0.25 + NEAR * 0.1, 1, 1));
    vertices.add(Vector3d(0.25, 1, 1));
    csgVertexGrid grid;
    EXPECT_EQ(grid.find(vertices.list, Vector3d(0.25, 1, 1)), first);
    EXPECT_EQ(grid.find(vertices.list, Vector3d(0.25 + 1.5 * NEAR, 1, 1)), vertices.list[2]);
    EXPECT_EQ(grid.find(vertices.list, Vector3d(0.25 + 4 * NEAR, 1, 1)), nullptr);
}

TEST(csgVertexGrid, AfterClearAMovedOrReorderedListIsAnsweredAfresh) {
    VertexList vertices;
    csgVertex* a = vertices.add(Vector3d(1, 2, 3));
    csgVertex* b = vertices.add(Vector3d(1, 2, 3));
    csgVertexGrid grid;
    ASSERT_EQ(grid.find(vertices.list, Vector3d(1, 2, 3)), a);
    std::swap(vertices.list[0], vertices.list[1]);
    a->position = Vector3d(-7, 0, 0);
    grid.clear();
    EXPECT_EQ(grid.find(vertices.list, Vector3d(1, 2, 3)), b);
    EXPECT_EQ(grid.find(vertices.list, Vector3d(-7, 0, 0)), a);
    // A shorter list than the grid has seen is indexed again from scratch.
    vertices.list.pop_back();
    EXPECT_EQ(grid.find(vertices.list, Vector3d(-7, 0, 0)), nullptr);
    EXPECT_EQ(grid.find(vertices.list, Vector3d(1, 2, 3)), b);
}

TEST(csgVertexGrid, FarOutAndNonFiniteCoordinatesAreSafe) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    VertexList vertices;
    vertices.add(Vector3d(nan, 0, 0));
    vertices.add(Vector3d(inf, 0, 0));
    csgVertex* huge = vertices.add(Vector3d(1e300, -1e300, 0));
    csgVertex* hugeToo = vertices.add(Vector3d(1e299, -1e300, 0));
    csgVertexGrid grid;
    const Vector3d probes[] = {Vector3d(nan, 0, 0),        Vector3d(inf, 0, 0),    Vector3d(1e300, -1e300, 0),
                               Vector3d(1e299, -1e300, 0), Vector3d(-1e308, 0, 0), Vector3d(0, 0, 0)};
    for (const Vector3d& probe : probes)
        EXPECT_EQ(grid.find(vertices.list, probe), vertices.walk(probe));
    EXPECT_EQ(grid.find(vertices.list, Vector3d(1e300, -1e300, 0)), huge);
    EXPECT_EQ(grid.find(vertices.list, Vector3d(1e299, -1e300, 0)), hugeToo);
}
