// The mends' edge table, on a patch of faces big enough that the table grows
// well past its first size: each edge round the cut counted as often as the
// faces use it, the edges away from it left out, and the crack's corners those
// of a doubled face, a lost one and the patch's open border.
#include "csg/csgEdgeCounts.h"
#include "csg/csgPolygon.h"
#include "csg/csgVertex.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {
struct Place {
    csgPolygon* f;
    csgPolygon* face() const { return f; }
};

// A flat grid of n x n cells, two faces each, its own vertices and faces.
class Grid {
public:
    explicit Grid(int n) : n(n) {
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j)
                owned.push_back(std::make_unique<csgVertex>(i, 0.0, j));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                add(at(i, j), at(i, j + 1), at(i + 1, j));
                add(at(i + 1, j), at(i, j + 1), at(i + 1, j + 1));
            }
    }
    ~Grid() {
        for (const Place& p : places)
            delete p.f;
    }
    csgVertex* at(int i, int j) const { return owned[static_cast<size_t>(i * (n + 1) + j)].get(); }
    void add(csgVertex* a, csgVertex* b, csgVertex* c) { places.push_back({new csgPolygon(a, b, c)}); }
    void drop(size_t k) {
        delete places[k].f;
        places.erase(places.begin() + static_cast<std::ptrdiff_t>(k));
    }

    const int n;
    std::vector<std::unique_ptr<csgVertex>> owned;
    std::vector<Place> places;
};
} // namespace

TEST(csgEdgeCounts, CountsTheEdgesRoundTheCutAndFindsTheCracksCorners) {
    Grid grid(24);
    // The first face of cell (3, 3) twice over, the second of cell (8, 8) gone.
    const csgPolygon* doubled = grid.places[2 * (3 * 24 + 3)].f;
    grid.add(doubled->getA(), doubled->getB(), doubled->getC());
    grid.drop(2 * (8 * 24 + 8) + 1);
    // Round the cut: the vertices of the first twelve rows.
    const auto nearCut = [](const csgVertex* v) { return v->position.x < 11.5; };
    const csgEdgeCounts edges(grid.places, nearCut);

    std::map<std::pair<const csgVertex*, const csgVertex*>, int> uses;
    for (const Place& p : grid.places) {
        const csgVertex* c[3] = {p.f->getA(), p.f->getB(), p.f->getC()};
        for (int k = 0; k < 3; ++k)
            if (nearCut(c[k]) || nearCut(c[(k + 1) % 3]))
                ++uses[{c[k], c[(k + 1) % 3]}];
    }
    size_t entries = 0;
    edges.forEach([&](const csgEdgeCounts::Entry& e) {
        ++entries;
        EXPECT_EQ(e.count, (uses[{e.from, e.to}]));
    });
    EXPECT_EQ(entries, uses.size());
    for (const auto& use : uses)
        EXPECT_EQ(edges.countOf(use.first.first, use.first.second), use.second);

    // The doubled face's edges are used twice against once; the lost face's
    // reverses once against never.
    EXPECT_TRUE(edges.overused(doubled->getA(), doubled->getB()));
    EXPECT_TRUE(edges.overused(grid.at(8, 9), grid.at(9, 8)));
    EXPECT_FALSE(edges.overused(grid.at(9, 8), grid.at(8, 9)));
    // A matched edge inside, and an edge away from the cut that is never counted.
    EXPECT_FALSE(edges.overused(grid.at(5, 5), grid.at(5, 6)));
    EXPECT_FALSE(edges.counted(grid.at(20, 20), grid.at(20, 21)));
    EXPECT_FALSE(edges.overused(grid.at(20, 20), grid.at(20, 21)));

    const auto crack = edges.crackCorners();
    for (const csgVertex* v : {doubled->getA(), doubled->getB(), doubled->getC(), grid.at(8, 9),
                               grid.at(9, 8), grid.at(9, 9), grid.at(0, 5), grid.at(5, 0)})
        EXPECT_EQ(crack.count(v), 1u) << v->position.x << ", " << v->position.z;
    for (const csgVertex* v : {grid.at(6, 6), grid.at(10, 3), grid.at(20, 20), grid.at(24, 5)})
        EXPECT_EQ(crack.count(v), 0u) << v->position.x << ", " << v->position.z;
}
